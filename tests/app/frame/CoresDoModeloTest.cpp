#include "app/frame/CoresDoModelo.h"

#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The selected row shows the background its model gives it, as every other row does, not the
// style's highlight.
TEST(CoresDoModelo, TheSelectedRowKeepsTheModelsColours)
{
    const QColor amarelo(255, 255, 0);
    const QColor verde(204, 255, 204);
    QStandardItemModel modelo(2, 2);
    for (int linha = 0; linha < 2; ++linha)
        for (int coluna = 0; coluna < 2; ++coluna) {
            auto* item = new QStandardItem(QStringLiteral("x"));
            item->setData(linha == 0 ? amarelo : verde, Qt::BackgroundRole);
            item->setData(QColor(Qt::black), Qt::ForegroundRole);
            modelo.setItem(linha, coluna, item);
        }
    QTableView grade;
    grade.setSelectionBehavior(QAbstractItemView::SelectRows);
    grade.setModel(&modelo);
    pintaPeloModelo(grade);
    grade.resize(300, 120);
    grade.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grade));
    grade.setFocus();
    grade.selectRow(0);

    const auto cor = [&grade](int linha, int coluna) {
        const QRect celula = grade.visualRect(grade.model()->index(linha, coluna));
        const QImage imagem = grade.viewport()->grab().toImage();
        return QColor(imagem.pixel(celula.center().x() + celula.width() / 4, celula.center().y()));
    };
    // The style may still tint the focused cell by a shade.
    const auto perto = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
               std::abs(a.blue() - b.blue()) < 24;
    };
    EXPECT_TRUE(perto(cor(0, 0), amarelo)) << cor(0, 0).name().toStdString();
    EXPECT_TRUE(perto(cor(0, 1), amarelo)) << cor(0, 1).name().toStdString();
    EXPECT_TRUE(perto(cor(1, 0), verde)) << cor(1, 0).name().toStdString();
}

} // namespace
