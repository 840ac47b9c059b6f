#include "app/frame/CoresDoModelo.h"

#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <QVariant>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

bool perto(const QColor& a, const QColor& b, int margem)
{
    return std::abs(a.red() - b.red()) < margem && std::abs(a.green() - b.green()) < margem &&
           std::abs(a.blue() - b.blue()) < margem;
}

// A grid of one column and two rows of bold text, each row with the background and the text
// colour its model gives (none where the value is invalid), painted through CoresDoModelo.
class GradeDeTexto
{
public:
    GradeDeTexto(const QVariant (&fundos)[2], const QVariant& texto)
    {
        for (int linha = 0; linha < 2; ++linha) {
            auto* item = new QStandardItem(QStringLiteral("MMMMMMMMMMMM"));
            if (fundos[linha].isValid())
                item->setData(fundos[linha], Qt::BackgroundRole);
            if (texto.isValid())
                item->setData(texto, Qt::ForegroundRole);
            QFont negrito;
            negrito.setBold(true);
            negrito.setPixelSize(16);
            item->setData(negrito, Qt::FontRole);
            modelo.setItem(linha, 0, item);
        }
        grade.setSelectionBehavior(QAbstractItemView::SelectRows);
        grade.setModel(&modelo);
        pintaPeloModelo(grade);
        grade.setColumnWidth(0, 220);
        grade.verticalHeader()->setDefaultSectionSize(30);
        grade.resize(300, 120);
        grade.show();
    }

    // How many pixels inside the row's cell, the row selected, are within `margem` of `cor`.
    int pixelsSelecionada(int linha, const QColor& cor, int margem)
    {
        grade.selectRow(linha);
        const QRect celula = grade.visualRect(modelo.index(linha, 0)).adjusted(3, 3, -3, -3);
        const QImage imagem = grade.viewport()->grab().toImage();
        int pixels = 0;
        for (int y = celula.top(); y <= celula.bottom(); ++y)
            for (int x = celula.left(); x <= celula.right(); ++x)
                pixels += perto(QColor(imagem.pixel(x, y)), cor, margem) ? 1 : 0;
        return pixels;
    }

    QStandardItemModel modelo{2, 1};
    QTableView grade;
};

const QColor kAmarelo(255, 255, 0);
const QColor kVerde(204, 255, 204);

// The selected row's text is drawn in the colour its model gives (or the normal text colour
// when the model gives none), never in the style's highlighted text colour (white) over the
// model's yellow or green.
TEST(CoresDoModelo, TheSelectedRowKeepsTheModelsTextColour)
{
    const QColor azul(0, 0, 255);
    const struct
    {
        const char* caso;
        QVariant texto; // the model's text colour, none when invalid
    } casos[] = {
        {"the model's text colour", azul},
        {"no text colour of the model's", QVariant()},
    };
    for (const auto& c : casos) {
        GradeDeTexto tabela({kAmarelo, kVerde}, c.texto);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabela.grade));
        tabela.grade.setFocus();
        const QColor esperado = c.texto.isValid() ? c.texto.value<QColor>()
                                                  : tabela.grade.palette().color(QPalette::Text);
        for (int linha = 0; linha < 2; ++linha) {
            EXPECT_GT(tabela.pixelsSelecionada(linha, esperado, 48), 20)
                << c.caso << ", row " << linha;
            EXPECT_EQ(tabela.pixelsSelecionada(linha, Qt::white, 16), 0)
                << c.caso << ", row " << linha;
        }
    }
}

// One two-row table, its first row yellow by the model and its second without a background of
// the model's, drawn selected while its window is active and while another window is: the
// yellow row's text keeps the normal text colour (never white over the yellow, also while a
// message box is up), the other row shows the style's highlight with its highlighted text.
TEST(CoresDoModelo, TheSelectedRowsTextFollowsItsBackgroundInBothColourGroups)
{
    GradeDeTexto tabela({kAmarelo, QVariant()}, QVariant());
    QWidget outra;
    outra.resize(100, 50);
    for (const bool ativa : {true, false}) {
        QWidget& janela = ativa ? static_cast<QWidget&>(tabela.grade) : outra;
        janela.show();
        janela.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
        ASSERT_EQ(tabela.grade.isActiveWindow(), ativa);
        const QPalette::ColorGroup grupo = ativa ? QPalette::Active : QPalette::Inactive;
        const QPalette& cores = tabela.grade.palette();
        const struct
        {
            const char* linha;
            QColor texto;  // the selected row's text
            QColor errado; // what it must never be drawn in
        } casos[] = {
            {"yellow by the model", cores.color(grupo, QPalette::Text),
             cores.color(grupo, QPalette::HighlightedText)},
            {"without a background", cores.color(grupo, QPalette::HighlightedText),
             cores.color(grupo, QPalette::Text)},
        };
        for (int linha = 0; linha < 2; ++linha) {
            SCOPED_TRACE(std::string(casos[linha].linha) + (ativa ? ", active" : ", inactive"));
            EXPECT_GT(tabela.pixelsSelecionada(linha, casos[linha].texto, 48), 20);
            EXPECT_EQ(tabela.pixelsSelecionada(linha, casos[linha].errado, 16), 0);
        }
    }
}

} // namespace
