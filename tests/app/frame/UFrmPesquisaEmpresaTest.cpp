#include "data/StartupFixture.h"

#include "Teclado.h"
#include "app/frame/UFrmPesquisaEmpresa.h"
#include "support/FocoVisivel.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>

namespace {

// What a user's double click on a cell sends to the grid.
void doubleClick(QTableView& grid, const QModelIndex& index)
{
    QWidget* viewport = grid.viewport();
    const QPointF at = grid.visualRect(index).center();
    const QPointF global = viewport->mapToGlobal(at);
    const struct
    {
        QEvent::Type type;
        Qt::MouseButtons buttons;
    } steps[] = {{QEvent::MouseButtonPress, Qt::LeftButton},
                 {QEvent::MouseButtonRelease, Qt::NoButton},
                 {QEvent::MouseButtonDblClick, Qt::LeftButton},
                 {QEvent::MouseButtonRelease, Qt::NoButton}};
    for (const auto& step : steps) {
        QMouseEvent event(step.type, at, global, Qt::LeftButton, step.buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    }
}

using EntityLookup = StartupTest;

TEST_F(EntityLookup, ListsTheEntitiesByNameAndADoubleClickActsAsOk)
{
    install({});
    start();
    TFrmPesquisaEmpresa form;
    form.show();
    QCoreApplication::processEvents();

    auto* grid = form.findChild<QTableView*>(QStringLiteral("gridpesquisa"));
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(form.findChild<QPushButton*>(QStringLiteral("btnOk")), nullptr);
    ASSERT_NE(form.findChild<QPushButton*>(QStringLiteral("BitBtn1")), nullptr);
    const QAbstractItemModel& model = *grid->model();
    QStringList shown;
    int empresa = -1;
    for (int column = 0; column < model.columnCount(); ++column) {
        if (grid->isColumnHidden(column))
            continue;
        shown << model.headerData(column, Qt::Horizontal).toString();
        if (shown.last() == QLatin1String("EMPRESA"))
            empresa = column;
    }
    EXPECT_EQ(shown, (QStringList{"EMPRESA", "NOME"}));
    ASSERT_GE(empresa, 0);
    QStringList codes;
    for (int row = 0; row < model.rowCount(); ++row)
        codes << model.index(row, empresa).data().toString();
    EXPECT_EQ(codes, (QStringList{"3", "2", "1"})); // CÂMARA, FUNDO, PREFEITURA

    // Rows alternate by record number; the current row, the first, stands out (seen in the
    // name, off the current cell's focus frame).
    grid->setCurrentIndex(model.index(0, empresa));
    QCoreApplication::processEvents();
    const QImage pintado = grid->viewport()->grab().toImage();
    const QColor fundos[] = {QColor(247, 222, 156), QColor(247, 247, 239), QColor(239, 239, 230)};
    const int nome = empresa == 0 ? 1 : 0;
    for (int row = 0; row < 3; ++row) {
        const QRect cell = grid->visualRect(model.index(row, nome));
        EXPECT_EQ(pintado.pixelColor(cell.right() - 4, cell.center().y()), fundos[row]) << row;
    }

    doubleClick(*grid, model.index(1, empresa));
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.cdsLocEmpresa.value(QStringLiteral("EMPRESA")).toInt(), 2);
    EXPECT_EQ(form.cdsLocEmpresa.value(QStringLiteral("NOME")).toString(),
              QStringLiteral("FUNDO MUNICIPAL DE SAÚDE"));
}

// Tab leaves the grid for the buttons; the arrows move in it, and Enter there answers "&Ok", also
// after the focus went round over "&Cancela".
TEST_F(EntityLookup, TabLeavesTheGridAndEnterInItActsAsOk)
{
    install({});
    start();
    TFrmPesquisaEmpresa form;
    mostraAtiva(form);
    std::vector<QWidget*> paradas;
    confereRodadas(form, &paradas);
    EXPECT_EQ(paradas, (std::vector<QWidget*>{form.gridpesquisa, form.btnOk, form.BitBtn1}));
    confereOrdemDeLeitura(form);
    form.gridpesquisa->setFocus();
    QTest::keyClick(form.gridpesquisa, Qt::Key_Down);
    QTest::keyClick(form.gridpesquisa, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.cdsLocEmpresa.value(QStringLiteral("EMPRESA")).toInt(), 2);
    // Enter on "&Cancela", reached by Tab, cancels.
    for (const TeclaEnter& tecla : kTeclasEnter) {
        SCOPED_TRACE(tecla.nome);
        TFrmPesquisaEmpresa outra;
        mostraAtiva(outra);
        outra.gridpesquisa->setFocus();
        ASSERT_TRUE(tabAte(outra, outra.BitBtn1));
        enter(outra, tecla);
        EXPECT_FALSE(outra.isVisible());
        EXPECT_EQ(outra.result(), QDialog::Rejected);
    }
    // "&Ok" is the default the lookup names: Enter in the grid presses it and no other button.
    TFrmPesquisaEmpresa terceira;
    mostraAtiva(terceira);
    confereEnterForaDosBotoes(terceira, terceira.btnOk);
    EXPECT_TRUE(terceira.btnOk->isDefault());
}

// The lookup opens with the focus shown on its list; "&Ok", its default, shows the focus as
// "&Cancela" does.
TEST_F(EntityLookup, TheFocusShowsFromTheFirstMomentOnBothButtonsToo)
{
    install({});
    start();
    TFrmPesquisaEmpresa form;
    mostraAtiva(form);
    confereFocoAoAbrir(form, *form.gridpesquisa, *form.BitBtn1);
    for (QPushButton* botao : {form.btnOk, form.BitBtn1}) {
        botao->setFocus();
        confereQueOFocoAparece(*botao, *form.gridpesquisa);
    }
}

} // namespace
