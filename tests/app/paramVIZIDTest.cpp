// The two parameter dialogs on the screen: the option's caption and colour, the stored option,
// the entity panel, the entity lookup on an unknown number and the missing-entity refusal.

#include "vizid/VizidFixture.h"

#include "app/frame/Teclado.h"
#include "app/frame/UFrmPesquisaEmpresa.h"
#include "app/paramVIZID.h"
#include "app/paramVIZIDArquivos.h"
#include "platform/db/Statement.h"
#include "support/FocoVisivel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace {

// Fixture for both dialogs: the database is installed and started before each test, and the
// functions that stand in for the modal run are removed after it.
class ParamDialogos : public VizidTest
{
protected:
    void SetUp() override
    {
        VizidTest::SetUp();
        installWithCodeTables();
        start();
    }
    void TearDown() override
    {
        // These functions are static, so they outlive the test, and the lambdas given to them
        // capture its local variables by reference. Left in place, they would reach dead variables
        // from the next test.
        TFrmParamVIZID::setExecucaoModal(nullptr);
        TFrmParamVIZIDArquivos::setExecucaoModal(nullptr);
        VizidTest::TearDown();
    }

    QString valor(const QString& consulta)
    {
        fb::Statement st(dm->Conexao, consulta);
        return st.fetch()
                   ? (st.value(0).isNull() ? QStringLiteral("<null>") : st.value(0).toString())
                   : QStringLiteral("<none>");
    }
};

TEST_F(ParamDialogos, TheOptionShowsItsStateAndOkStoresIt)
{
    // Starts from null rather than 'N', so the unticked box and the "Não" caption below also cover
    // an option never stored.
    fb::Statement(dm->Conexao, QStringLiteral("update CADCLI set VIZID_FONTE = null")).execute();
    // Left open on purpose: after "OK" the test expects the query to be closed, which would prove
    // nothing if it had never been open.
    dm->qrCliente.open();
    int vistos = 0;
    // Runs in place of the modal loop, so the test can work the dialog without blocking. The value
    // returned here is what abre() hands back.
    TFrmParamVIZID::setExecucaoModal([&](QDialog& d) {
        auto& janela = dynamic_cast<TFrmParamVIZID&>(d);
        janela.show();
        ++vistos;
        EXPECT_EQ(janela.windowTitle(), QStringLiteral("Na Geração.."));
        QCheckBox* caixa = janela.findChild<QCheckBox*>(QStringLiteral("chVIZID_FONTE"));
        EXPECT_FALSE(caixa->isChecked());
        EXPECT_EQ(caixa->text(), QStringLiteral("Não"));
        EXPECT_EQ(caixa->palette().color(QPalette::WindowText), QColor(Qt::red));
        caixa->click();
        EXPECT_EQ(caixa->text(), QStringLiteral("Sim"));
        EXPECT_EQ(caixa->palette().color(QPalette::WindowText), QColor(Qt::blue));
        janela.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        return janela.result();
    });
    EXPECT_EQ(TFrmParamVIZID::abre(nullptr), QDialog::Accepted);
    // The checks inside the function count only if it ran; without this count, a dialog that never
    // reached it would skip them silently.
    EXPECT_EQ(vistos, 1);
    // "is distinct from" also counts rows still null, which "<>" would pass over because comparing
    // with null is not true. Zero therefore means that each row of CADCLI now holds 'S'.
    EXPECT_EQ(
        valor(QStringLiteral("select count(*) from CADCLI where VIZID_FONTE is distinct from 'S'")),
        QStringLiteral("0"));
    EXPECT_FALSE(dm->qrCliente.active());

    // Shown again: ticked; "Cancela" stores nothing.
    TFrmParamVIZID janela;
    janela.show();
    EXPECT_TRUE(janela.chVIZID_FONTE->isChecked());
    // The click unticks the box before the cancel, so the 'S' read afterwards shows that the
    // change was discarded and not that there was none.
    janela.chVIZID_FONTE->click();
    janela.BitBtn2->click();
    EXPECT_EQ(janela.result(), QDialog::Rejected);
    EXPECT_EQ(valor(QStringLiteral("select first 1 VIZID_FONTE from CADCLI")), QStringLiteral("S"));
}

TEST_F(ParamDialogos, NaoHidesTheEntityPanelAndSavesN)
{
    // The dialog opens on the row already stored: "Sim" with entity 2, whose name fills both the
    // label and its tooltip.
    TFrmParamVIZIDArquivos janela;
    janela.show();
    EXPECT_TRUE(janela.rbSim->isChecked());
    EXPECT_TRUE(janela.PAINELEMPRESA->isVisible());
    EXPECT_EQ(janela.editempresa->text(), QStringLiteral("2"));
    EXPECT_EQ(janela.LABELEMPRESA->text(), QStringLiteral("FUNDO MUNICIPAL DE SAÚDE"));
    EXPECT_EQ(janela.LABELEMPRESA->toolTip(), janela.LABELEMPRESA->text());
    EXPECT_EQ(janela.SpeedButton4->toolTip(), QStringLiteral("Consulta tabela de Entidades"));

    janela.rbNao->click();
    EXPECT_FALSE(janela.PAINELEMPRESA->isVisible());
    EXPECT_TRUE(janela.editempresa->text().isEmpty());
    EXPECT_TRUE(janela.LABELEMPRESA->text().isEmpty());
    janela.BitBtn1->click();
    EXPECT_EQ(janela.result(), QDialog::Accepted);
    EXPECT_EQ(janela.ultimoResultado().desfecho, DesfechoParametros::Salvo);
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_EQ(dialogs->messages.back().text, QStringLiteral("Salvo com sucesso!"));
    // Concatenating a null gives null, so coalesce turns an empty entity into -1 and keeps both
    // columns readable: "N|-1" is "Não" with no entity.
    EXPECT_EQ(valor(QStringLiteral("select USA_FUNDO || '|' || coalesce(CODIGO_EMPRESA, -1)"
                                   " from PARAMVIZID")),
              QStringLiteral("N|-1"));
}

TEST_F(ParamDialogos, AnUnknownEntityOpensTheLookupAndCancellingItEmptiesTheEdit)
{
    int pesquisas = 0;
    // Captured by reference, so one function serves both halves of the test: the lookup is
    // cancelled first and accepted once this changes.
    int escolha = QDialog::Rejected;
    TFrmParamVIZIDArquivos::setExecucaoModal([&](QDialog& d) {
        auto* pesquisa = dynamic_cast<TFrmPesquisaEmpresa*>(&d);
        EXPECT_NE(pesquisa, nullptr);
        ++pesquisas;
        pesquisa->show();
        // On acceptance the lookup's cursor is moved to entity 3, standing in for the user's
        // choice of row; the dialog reads its number and name from there.
        if (escolha == QDialog::Accepted)
            pesquisa->cdsLocEmpresa.locate(QStringLiteral("EMPRESA"), {3});
        return escolha;
    });
    TFrmParamVIZIDArquivos janela;
    janela.show();
    janela.editempresa->setText(QStringLiteral("99"));
    // setText() does not emit editingFinished, so the signal is sent by hand, as leaving the field
    // or pressing Enter would do. 99 matches no entity, which makes the dialog open the lookup.
    emit janela.editempresa->editingFinished();
    EXPECT_EQ(pesquisas, 1);
    EXPECT_TRUE(janela.editempresa->text().isEmpty());
    EXPECT_TRUE(janela.LABELEMPRESA->text().isEmpty());

    // "Sim" without an entity: the message, and the dialog stays open.
    const std::size_t antes = dialogs->messages.size();
    janela.BitBtn1->click();
    EXPECT_TRUE(janela.isVisible());
    EXPECT_EQ(janela.ultimoResultado().desfecho, DesfechoParametros::FaltaEntidade);
    // Exactly one message more than before the click, so an earlier message cannot pass for the
    // refusal. It is an assertion because the next check reads the last element.
    ASSERT_EQ(dialogs->messages.size(), antes + 1);
    EXPECT_EQ(dialogs->messages.back().text,
              QStringLiteral("Por favor, escolha uma entidade da saúde."));
    // The refusal writes nothing: the edit is empty on the screen, but the table still holds the
    // entity it had, 2.
    EXPECT_EQ(valor(QStringLiteral("select CODIGO_EMPRESA from PARAMVIZID")), QStringLiteral("2"));

    // The lookup button picks an entity.
    escolha = QDialog::Accepted;
    // The edit is empty at this point, so the "3" that follows can come only from the lookup.
    janela.SpeedButton4->click();
    EXPECT_EQ(janela.editempresa->text(), QStringLiteral("3"));
    EXPECT_EQ(janela.LABELEMPRESA->text(), QStringLiteral("CÂMARA MUNICIPAL"));
    janela.BitBtn1->click();
    EXPECT_EQ(janela.result(), QDialog::Accepted);
    EXPECT_EQ(valor(QStringLiteral("select CODIGO_EMPRESA from PARAMVIZID")), QStringLiteral("3"));
}

TEST_F(ParamDialogos, TheFirstChoiceOnAnEmptyTableCreatesTheRow)
{
    // With no row to read, neither choice is ticked and the panel stays hidden until "Sim" is
    // clicked.
    fb::Statement(dm->Conexao, QStringLiteral("delete from PARAMVIZID")).execute();
    TFrmParamVIZIDArquivos janela;
    janela.show();
    EXPECT_FALSE(janela.rbSim->isChecked());
    EXPECT_FALSE(janela.rbNao->isChecked());
    EXPECT_FALSE(janela.PAINELEMPRESA->isVisible());
    janela.rbSim->click();
    EXPECT_TRUE(janela.PAINELEMPRESA->isVisible());
    janela.editempresa->setText(QStringLiteral("1"));
    emit janela.editempresa->editingFinished();
    EXPECT_EQ(janela.LABELEMPRESA->text(),
              QStringLiteral("PREFEITURA MUNICIPAL DE CONCEIÇÃO DAS ÁGUAS"));
    // The whole name fits the label, and the label the window.
    QCoreApplication::processEvents();
    const QLabel& nome = *janela.LABELEMPRESA;
    // heightForWidth() gives the height the wrapped text needs at the label's present width; were
    // it greater than the real height, the last lines would be cut. The layout has to settle
    // first, hence the events processed above.
    EXPECT_LE(nome.heightForWidth(nome.width()), nome.height());
    // The label's bottom right corner, mapped to the dialog's coordinates, must lie within its
    // width and height; mapping is needed because the label may sit inside a panel.
    EXPECT_LE(nome.mapTo(&janela, QPoint(nome.width(), nome.height())).x(), janela.width());
    EXPECT_LE(nome.mapTo(&janela, QPoint(nome.width(), nome.height())).y(), janela.height());
    janela.BitBtn1->click();
    EXPECT_EQ(janela.result(), QDialog::Accepted);
    // The saved row did not exist before, so its key is checked too: "1|1|S" is CODIGO 1, entity 1
    // and "Sim".
    EXPECT_EQ(valor(QStringLiteral("select CODIGO || '|' || CODIGO_EMPRESA || '|' || USA_FUNDO"
                                   " from PARAMVIZID")),
              QStringLiteral("1|1|S"));
}

// Enter presses "OK" wherever the focus is but on another button, also after the focus has gone
// round the dialog over "Cancela"; Enter on "Cancela" cancels. Both dialogs open with the focus
// on their first choice.
TEST_F(ParamDialogos, EnterPressesOkWhereverTheFocusIsButOnAnotherButton)
{
    fb::Statement(dm->Conexao, QStringLiteral("update CADCLI set VIZID_FONTE = 'N'")).execute();
    // Six runs, two keys by three stops: parada / 3 picks the key and parada % 3 the number of
    // Tabs. Run 5, for example, presses the keypad's Enter after two Tabs, on "Cancela", and
    // expects Rejected; run 3 presses it on the check box and expects Accepted.
    for (int parada = 0; parada < 6; ++parada) {
        SCOPED_TRACE(parada);
        const TeclaEnter& tecla = kTeclasEnter[parada / 3];
        TFrmParamVIZID janela;
        mostraAtiva(janela);
        EXPECT_EQ(foco(janela), janela.chVIZID_FONTE);
        std::vector<QWidget*> paradas;
        // Gives the focus back to the control that had it, so the Tabs below are counted from the
        // check box.
        confereRodadas(janela, &paradas);
        EXPECT_EQ(paradas,
                  (std::vector<QWidget*>{janela.chVIZID_FONTE, janela.BitBtn1, janela.BitBtn2}));
        for (int i = 0; i < parada % 3; ++i)
            tab(janela);
        enter(janela, tecla);
        EXPECT_FALSE(janela.isVisible());
        EXPECT_EQ(janela.result(), parada % 3 == 2 ? QDialog::Rejected : QDialog::Accepted);
    }
}

// Tab goes where the controls stand, the entity's row too once shown; Enter on a control that
// is not a button presses "OK", the default both dialogs name, and no other button.
TEST_F(ParamDialogos, TabFollowsTheReadingOrderAndEnterOutsideAButtonPressesOk)
{
    {
        TFrmParamVIZID janela;
        mostraAtiva(janela);
        confereOrdemDeLeitura(janela);
        // Comes last for this window: it disconnects what the buttons' clicks do, so "OK" no
        // longer closes the dialog afterwards.
        confereEnterForaDosBotoes(janela, janela.BitBtn1);
    }
    TFrmParamVIZIDArquivos janela;
    mostraAtiva(janela);
    // Makes sure "Sim" is chosen, because the entity's edit and lookup button join the Tab round
    // only while their panel is visible.
    QTest::mouseClick(janela.rbSim, Qt::LeftButton);
    ASSERT_TRUE(janela.PAINELEMPRESA->isVisible());
    confereOrdemDeLeitura(janela);
    confereEnterForaDosBotoes(janela, janela.BitBtn1);
}

// Both dialogs open with the focus on their choice, shown at once; "OK", their default, shows it
// as "Cancela" and the lookup button "..." do.
TEST_F(ParamDialogos, TheFocusShowsFromTheFirstMomentOnEveryButtonToo)
{
    {
        TFrmParamVIZID janela;
        mostraAtiva(janela);
        confereFocoAoAbrir(janela, *janela.chVIZID_FONTE, *janela.BitBtn2);
        ASSERT_TRUE(janela.BitBtn1->isDefault());
        for (QPushButton* botao : {janela.BitBtn1, janela.BitBtn2}) {
            botao->setFocus();
            confereQueOFocoAparece(*botao, *janela.chVIZID_FONTE);
        }
    }
    TFrmParamVIZIDArquivos janela;
    mostraAtiva(janela);
    // The lookup button is among those given the focus below, and a button in a hidden panel could
    // not take it.
    ASSERT_TRUE(janela.PAINELEMPRESA->isVisible());
    confereFocoAoAbrir(janela, *janela.rbSim, *janela.editempresa);
    ASSERT_TRUE(janela.BitBtn1->isDefault());
    for (QPushButton* botao : {janela.BitBtn1, janela.BitBtn2, janela.SpeedButton4}) {
        botao->setFocus();
        confereQueOFocoAparece(*botao, *janela.rbSim);
    }
}

TEST_F(ParamDialogos, EnterOnTheLookupOpensItAndArrowsThenEnterSaveNao)
{
    TFrmParamVIZIDArquivos janela;
    mostraAtiva(janela);
    EXPECT_EQ(foco(janela), janela.rbSim);
    std::vector<QWidget*> paradas;
    confereRodadas(janela, &paradas);
    // "Não" is missing from the round on purpose: Tab stops at the ticked button of a radio group,
    // and the arrows reach the others.
    EXPECT_EQ(paradas, (std::vector<QWidget*>{janela.rbSim, janela.editempresa, janela.SpeedButton4,
                                              janela.BitBtn1, janela.BitBtn2}));
    // Enter on the lookup button opens the lookup, not "OK".
    int pesquisas = 0;
    // Answers as a cancelled lookup without showing it; only the number of openings matters here.
    TFrmParamVIZIDArquivos::setExecucaoModal([&](QDialog&) {
        ++pesquisas;
        return static_cast<int>(QDialog::Rejected);
    });
    janela.SpeedButton4->setFocus();
    QTest::keyClick(janela.SpeedButton4, Qt::Key_Return);
    EXPECT_EQ(pesquisas, 1);
    // Still open, so Enter went to the focused button and did not also press the default "OK".
    EXPECT_TRUE(janela.isVisible());
    // Round the dialog once more, over "Cancela", back to the choice.
    while (tab(janela) != janela.rbSim) {
    }
    // In a radio group an arrow key moves the focus and the tick together, so this one key chooses
    // "Não" and hides the panel.
    QTest::keyClick(janela.rbSim, Qt::Key_Right);
    ASSERT_EQ(foco(janela), janela.rbNao);
    EXPECT_TRUE(janela.rbNao->isChecked());
    EXPECT_FALSE(janela.PAINELEMPRESA->isVisible());
    // A radio button does not use Enter itself; the key goes up to the dialog, which presses its
    // default button and saves.
    QTest::keyClick(janela.rbNao, Qt::Key_Return);
    EXPECT_EQ(janela.result(), QDialog::Accepted);
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_EQ(dialogs->messages.back().text, QStringLiteral("Salvo com sucesso!"));
    EXPECT_EQ(valor(QStringLiteral("select USA_FUNDO from PARAMVIZID")), QStringLiteral("N"));
}

} // namespace
