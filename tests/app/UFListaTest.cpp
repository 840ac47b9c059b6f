// The code lookup list as its caller drives it: a pre-filtered list of a code table, a title
// line refused on double-click, a row chosen, Enter in the edits and in the grid.

#include "vizid/GeracaoFixture.h"

#include "app/UFLista.h"
#include "app/frame/Teclado.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/ui/Dialogs.h"
#include "support/FocoVisivel.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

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

void press(QWidget* widget, Qt::Key key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &up);
}

// The visible codes of the grid, in its order.
QStringList codes(const QTableView& grid)
{
    QStringList list;
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        list << grid.model()->index(row, 0).data().toString();
    return list;
}

// The list opened as the relation screen opens it on the expense code table.
struct Lista
{
    explicit Lista(const char* codigo)
    {
        form.Arquivo =
            QDir(vizidtest::generationTables()).filePath(QStringLiteral("VIZID_DESPESA_2023.XML"));
        form.pNome->setText(QStringLiteral("Lista de Códigos da Despesa do VIZID"));
        form.edCodigo->setText(QString::fromLatin1(codigo));
        form.lblStatus->setText(QStringLiteral("3.3.90.30 - Material de Consumo"));
        form.show();
        QCoreApplication::processEvents();
        grid = form.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    }
    TFLista form;
    QTableView* grid = nullptr;
};

TEST(ListaDeCodigos, RecusaUmTituloNoDuploCliqueEEscolheALinha)
{
    ui::ScopedRecordingDialogs dialogs;
    Lista lista("3");
    ASSERT_NE(lista.grid, nullptr);
    EXPECT_EQ(lista.form.windowTitle(), QStringLiteral("LISTA"));
    const QAbstractItemModel& model = *lista.grid->model();
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
    for (int column = 2; column < model.columnCount(); ++column)
        EXPECT_TRUE(lista.grid->isColumnHidden(column)) << column;
    EXPECT_EQ(codes(*lista.grid),
              (QStringList{"3000000000", "3100000000", "3190110000", "3300000000", "3390300000",
                           "3390390000", "3390470000"}));
    const QImage painted = lista.grid->viewport()->grab().toImage();
    const struct
    {
        int row;
        QColor background;
    } colours[] = {{0, QColor(255, 182, 108)},  // current row
                   {1, QColor(106, 181, 181)},  // title line
                   {2, QColor(218, 218, 197)},  // odd
                   {3, QColor(106, 181, 181)},  // LINHA empty
                   {5, QColor(249, 249, 247)}}; // even
    for (const auto& colour : colours) {
        const QRect cell = lista.grid->visualRect(model.index(colour.row, 1));
        EXPECT_EQ(painted.pixelColor(cell.right() - 4, cell.center().y()), colour.background)
            << colour.row;
    }

    doubleClick(*lista.grid, model.index(0, 1)); // LINHA "N"
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text,
              QStringLiteral("A Conta Relacionada Não Pode Ser Título."));
    EXPECT_EQ(dialogs->messages[0].buttons, ui::Ok);
    EXPECT_TRUE(lista.form.isVisible());

    doubleClick(*lista.grid, model.index(3, 1)); // LINHA empty: coloured as a title, chosen
    EXPECT_EQ(lista.form.result(), QDialog::Accepted);
    EXPECT_FALSE(lista.form.isVisible());
    EXPECT_EQ(lista.form.cdsDados.value(QStringLiteral("CODIGO")).toString(),
              QStringLiteral("3300000000"));
    EXPECT_EQ(dialogs->messages.size(), 1u);
}

TEST(ListaDeCodigos, EnterPesquisaNasEdicoesEFechaComOkNaGrade)
{
    ui::ScopedRecordingDialogs dialogs;
    Lista lista("");
    ASSERT_NE(lista.grid, nullptr);
    EXPECT_EQ(lista.grid->model()->rowCount(), 12);

    lista.form.edPesquisa->setText(QStringLiteral("despesas d'"));
    press(lista.form.edPesquisa, Qt::Key_Return);
    EXPECT_TRUE(codes(*lista.grid).isEmpty());
    lista.form.edPesquisa->setText(QStringLiteral("DESPESAS"));
    press(lista.form.edPesquisa, Qt::Key_Return);
    EXPECT_EQ(codes(*lista.grid),
              (QStringList{"3000000000", "3300000000", "4000000000", "7000000000", "8000000000"}));
    EXPECT_TRUE(lista.form.isVisible());

    lista.form.edCodigo->setText(QStringLiteral("4"));
    EXPECT_EQ(codes(*lista.grid), (QStringList{"4000000000"}));
    lista.form.edPesquisa->clear();
    lista.form.edCodigo->clear();
    EXPECT_EQ(lista.grid->model()->rowCount(), 12);

    // A description cut by its column shows whole in its tooltip.
    lista.grid->horizontalHeader()->setStretchLastSection(false);
    lista.grid->setColumnWidth(1, 60);
    const QRect cell = lista.grid->visualRect(lista.grid->model()->index(1, 1));
    QHelpEvent help(QEvent::ToolTip, cell.center(),
                    lista.grid->viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(lista.grid->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("PESSOAL E ENCARGOS SOCIAIS"));
    QToolTip::hideText();

    lista.form.activateWindow();
    lista.form.edCodigo->setFocus();
    press(lista.form.edCodigo, Qt::Key_Down);
    EXPECT_TRUE(lista.grid->hasFocus());
    press(lista.grid, Qt::Key_Return); // on the first row, a title line: the caller refuses it
    EXPECT_EQ(lista.form.result(), QDialog::Accepted);
    EXPECT_EQ(lista.form.cdsDados.value(QStringLiteral("LINHA")).toString(), QStringLiteral("N"));
    EXPECT_TRUE(dialogs->messages.empty());
}

// Tab and Shift+Tab go round the search edits, the grid and the buttons; the grid keeps only the
// arrows, and Enter in it still closes the list with OK.
TEST(ListaDeCodigos, TabSaiDaGradeEAsSetasAndamNela)
{
    ui::ScopedRecordingDialogs dialogs;
    Lista lista("3");
    mostraAtiva(lista.form);
    // The list opens with the focus shown on the code, its first control.
    confereFocoAoAbrir(lista.form, *lista.form.edCodigo, *lista.form.btncancelar);
    lista.form.edCodigo->setFocus();
    std::vector<QWidget*> paradas;
    confereRodadas(lista.form, &paradas);
    confereOrdemDeLeitura(lista.form);
    const std::vector<QWidget*> esperadas{lista.form.edCodigo,     lista.form.edPesquisa,
                                          lista.form.BitPesquisar, lista.grid,
                                          lista.form.btnOK,        lista.form.btncancelar};
    EXPECT_EQ(paradas, esperadas);
    lista.grid->setFocus();
    EXPECT_EQ(tab(lista.form), lista.form.btnOK);
    lista.grid->setFocus();
    EXPECT_EQ(tab(lista.form, true), lista.form.BitPesquisar);
    // The grid's rows paint their own colours: the focus shows round the grid.
    confereMarcaDoFoco(*lista.grid, *lista.form.edPesquisa);
    lista.grid->setFocus();
    QTest::keyClick(lista.grid, Qt::Key_PageDown);
    EXPECT_GT(lista.grid->currentIndex().row(), 0);
    QTest::keyClick(lista.grid, Qt::Key_PageUp);
    EXPECT_EQ(lista.grid->currentIndex().row(), 0);
    press(lista.grid, Qt::Key_Return);
    EXPECT_EQ(lista.form.result(), QDialog::Accepted);
}

// A button reached by Tab answers Enter and the keypad's Enter: "Pesquisa" searches, "OK" and
// "Voltar" close the list with their answers.
TEST(ListaDeCodigos, EnterPressionaOBotaoComOFoco)
{
    for (const TeclaEnter& tecla : kTeclasEnter) {
        SCOPED_TRACE(tecla.nome);
        ui::ScopedRecordingDialogs dialogs;
        const struct
        {
            QPushButton* TFLista::*botao;
            QDialog::DialogCode resposta;
        } casos[] = {{&TFLista::btnOK, QDialog::Accepted},
                     {&TFLista::btncancelar, QDialog::Rejected}};
        for (const auto& c : casos) {
            Lista lista("3");
            mostraAtiva(lista.form);
            lista.form.edPesquisa->setText(QStringLiteral("DESPESAS"));
            lista.form.edCodigo->setFocus();
            ASSERT_TRUE(tabAte(lista.form, lista.form.BitPesquisar));
            enter(lista.form, tecla);
            EXPECT_EQ(codes(*lista.grid), (QStringList{"3000000000", "3300000000"}));
            EXPECT_TRUE(lista.form.isVisible());
            ASSERT_TRUE(tabAte(lista.form, lista.form.*c.botao));
            enter(lista.form, tecla);
            EXPECT_FALSE(lista.form.isVisible());
            EXPECT_EQ(lista.form.result(), c.resposta);
        }
        EXPECT_TRUE(dialogs->messages.empty());
    }
}

TEST(ListaDeCodigos, UmArquivoIlegivelFalhaNaPesquisaENaExibicao)
{
    TFLista form;
    form.Arquivo = QStringLiteral("/nao/existe/VIZID_DESPESA_2023.XML");
    EXPECT_THROW(form.edCodigo->setText(QStringLiteral("3")), ds::DatabaseError);
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), 0);

    // Shown, the failure reaches the application's handler, which reports it.
    ui::ScopedRecordingDialogs dialogs;
    form.show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_TRUE(dialogs->messages[0].text.contains(form.Arquivo)) << dialogs->messages[0].text;
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), 0);
}

} // namespace
