// The fonte STN picker and the fonte STN relation screen over the samples, and the main
// window's roads to them: the menu entry, the report entry and the generation button; the
// screen's roads out with pending edits, its keyboard and its columns.

#include "vizid/VizidFixture.h"

#include "app/CaixasReais.h"
#include "app/UGeraBimestral.h"
#include "app/UPrincipalVIZID.h"
#include "app/URelacionar.h"
#include "app/URelacionarFONTESTN.h"
#include "app/URelatorio.h"
#include "app/frame/Dica.h"
#include "app/frame/Teclado.h"
#include "app/uFonteSTN.h"
#include "platform/db/Statement.h"
#include "platform/ini/Settings.h"
#include "platform/text/EditMask.h"
#include "support/FocoVisivel.h"
#include "verification/Verificacoes_Cadastro.h"
#include "vizid/FichasSemFonteSTN.h"
#include "vizid/UdmVIZID.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>

#include <deque>
#include <functional>

namespace {

// The codes the grid shows, in order.
QStringList codigosDaGrade(const QTableView& grade)
{
    QStringList codigos;
    for (int r = 0; r < grade.model()->rowCount(); ++r)
        codigos << grade.model()->index(r, 0).data().toString();
    return codigos;
}

void teclaF2(QTableView& grade)
{
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QCoreApplication::sendEvent(&grade, &tecla);
}

QColor fundo(const QTableView& grade, int linha, int coluna)
{
    return grade.model()->index(linha, coluna).data(Qt::BackgroundRole).value<QColor>();
}

class FonteSTNTelas : public VizidTest
{
protected:
    void SetUp() override
    {
        VizidTest::SetUp();
        vizidtest::useLaunchSettings(root);
        TfrmPrincipalVIZID2025::setAutorizacao([] { return true; });
    }

    void TearDown() override
    {
        window.reset();
        dmVIZID = nullptr;
        vizid.reset();
        TfrmRelacionarFONTESTN::setExecucaoPicker(nullptr);
        TFRelacionar::setExecucaoModal(nullptr);
        TfrmRelatorio::setExecucaoModal(nullptr);
        TfrmPrincipalVIZID2025::setAutorizacao(nullptr);
        Tdm::setVerificacaoFactory(nullptr);
        VizidTest::TearDown();
    }

    // The start-up as the main block runs it, the statements run on the exercise first.
    void inicia(std::initializer_list<const char*> antes = {})
    {
        installWithCodeTables();
        vizidtest::execute(exercisePath(), antes);
        registraVerificacoesCadastro();
        start();
        vizid = std::make_unique<TdmVIZID>();
        dmVIZID = vizid.get();
    }

    void abreJanela()
    {
        window = std::make_unique<TfrmPrincipalVIZID2025>(
            QStringList{QStringLiteral("vizid"), QStringLiteral("xy")});
        window->show();
    }

    // The main window active, as the user meets it, and the screen opened from its menu entry.
    TfrmRelacionarFONTESTN* abrePeloMenu()
    {
        if (!window) {
            abreJanela();
            window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        }
        window->RelacionamentodaFONTSTN1->trigger();
        ativa();
        return telaAberta();
    }

    // The wait window takes the activation for a while; the main window gets it back.
    void ativa()
    {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // The picker as the user answers it: the code chosen, counting its openings.
    void escolhe(const QString& codigo, int* aberturas = nullptr)
    {
        TfrmRelacionarFONTESTN::setExecucaoPicker([=](TFrmFonteSTN& picker) {
            if (aberturas)
                ++*aberturas;
            picker.show();
            const QStringList codigos = codigosDaGrade(*picker.gridpesquisa);
            picker.gridpesquisa->setCurrentIndex(
                picker.gridpesquisa->model()->index(static_cast<int>(codigos.indexOf(codigo)), 0));
            return static_cast<int>(QDialog::Accepted);
        });
    }

    QString gravada(int ficha)
    {
        fb::Statement st(
            dm->Conexao,
            QStringLiteral("select FONTE_STN from DESDIS where FICHA = %1").arg(ficha));
        return st.fetch()
                   ? (st.value(0).isNull() ? QStringLiteral("<null>") : st.value(0).toString())
                   : QStringLiteral("<no row>");
    }

    TfrmRelacionarFONTESTN* telaAberta() const
    {
        return qobject_cast<TfrmRelacionarFONTESTN*>(window->activeChild());
    }

    std::unique_ptr<TdmVIZID> vizid;
    std::unique_ptr<TfrmPrincipalVIZID2025> window;
};

TEST_F(FonteSTNTelas, ThePickerListsSearchesAndPaints)
{
    inicia();
    TFrmFonteSTN picker;
    picker.show();
    EXPECT_TRUE(picker.ckValido->isChecked());
    EXPECT_TRUE(picker.pnlegenda->isVisible());
    // The legend's texts show whole at the picker's own size.
    QCoreApplication::processEvents();
    const QList<QLabel*> legenda = picker.pnlegenda->findChildren<QLabel*>();
    EXPECT_EQ(legenda.size(), 3);
    for (const QLabel* amostra : legenda) {
        EXPECT_GE(amostra->width(), amostra->sizeHint().width()) << amostra->text().toStdString();
        EXPECT_EQ(amostra->toolTip(), amostra->text());
    }
    EXPECT_TRUE(picker.MemoFonteSTN->isVisible());
    EXPECT_EQ(picker.editcodigo->inputMask(), text::qtInputMask(QStringLiteral("9.999;1;")));
    QTableView& grade = *picker.gridpesquisa;
    EXPECT_FALSE(codigosDaGrade(grade).contains(QStringLiteral("1.999")));
    // The codes by kind; the current row yellow.
    const int anterior = static_cast<int>(codigosDaGrade(grade).indexOf(QStringLiteral("2.500")));
    ASSERT_GE(anterior, 0);
    EXPECT_EQ(fundo(grade, anterior, 0), QColor(166, 210, 255));
    EXPECT_EQ(fundo(grade, 0, 0), QColor(255, 255, 0));
    EXPECT_FALSE(picker.MemoFonteSTN->toPlainText().isEmpty());

    picker.ckValido->setChecked(false);
    const int invalida = static_cast<int>(codigosDaGrade(grade).indexOf(QStringLiteral("1.999")));
    ASSERT_GE(invalida, 0);
    EXPECT_EQ(fundo(grade, invalida, 0), QColor(255, 0, 0));
    EXPECT_EQ(grade.model()->index(invalida, 0).data(Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::white));
    // The red is said in words too, with the cell's text; a valid row's tooltip says nothing.
    EXPECT_EQ(grade.model()->index(invalida, 0).data(Qt::ToolTipRole).toString(),
              QStringLiteral("1.999\nFonte STN inválida para o exercício"));
    const int valida = static_cast<int>(codigosDaGrade(grade).indexOf(QStringLiteral("2.500")));
    ASSERT_GE(valida, 0);
    EXPECT_TRUE(grade.model()->index(valida, 0).data(Qt::ToolTipRole).toString().isEmpty());

    // Typing 2 into the masked code edit lists the codes of earlier exercises.
    picker.editcodigo->setText(QStringLiteral("2"));
    picker.BtnlocalizaClick();
    EXPECT_EQ(codigosDaGrade(grade), QStringList{QStringLiteral("2.500")});
    picker.editcodigo->clear();
    picker.Editnome->setText(QStringLiteral("fundeb"));
    picker.BtnlocalizaClick();
    EXPECT_EQ(codigosDaGrade(grade), QStringList{QStringLiteral("1.540")});
    EXPECT_EQ(picker.lista().escolhida(), QStringLiteral("1.540"));
}

// Tab and Shift+Tab leave the picker's grid and the screen's grid for their other controls; the
// picker opens with the keys in its list, and its memo takes the keys when Tab stops on it.
TEST_F(FonteSTNTelas, TabAndShiftTabLeaveBothGrids)
{
    inicia();
    {
        TFrmFonteSTN picker;
        mostraAtiva(picker);
        confereFocoAoAbrir(picker, *picker.gridpesquisa, *picker.Editnome);
        for (QPushButton* botao : {picker.BtnOk, picker.btncancel, picker.Btnlocaliza}) {
            botao->setFocus();
            confereQueOFocoAparece(*botao, *picker.Editnome);
        }
        picker.gridpesquisa->setFocus();
        std::vector<QWidget*> paradas;
        confereRodadas(picker, &paradas);
        const std::vector<QWidget*> esperadas{
            picker.gridpesquisa, picker.MemoFonteSTN, picker.BtnOk,       picker.btncancel,
            picker.editcodigo,   picker.Editnome,     picker.Btnlocaliza, picker.ckValido};
        EXPECT_EQ(paradas, esperadas);
        confereOrdemDeLeitura(picker);
        // The list's rows paint their own colours: the focus shows round the list.
        confereMarcaDoFoco(*picker.gridpesquisa, *picker.Editnome);
        // The read-only memo, a stop of the round, shows where the focus is and answers the keys.
        picker.gridpesquisa->setFocus();
        ASSERT_EQ(tab(picker), picker.MemoFonteSTN);
        ASSERT_FALSE(picker.MemoFonteSTN->toPlainText().isEmpty());
        QTest::keyClick(picker.MemoFonteSTN, Qt::Key_End, Qt::ShiftModifier);
        EXPECT_TRUE(picker.MemoFonteSTN->textCursor().hasSelection());
    }
    TfrmRelacionarFONTESTN* tela = abrePeloMenu();
    ASSERT_NE(tela, nullptr);
    tela->DBGrid1->setFocus();
    std::vector<QWidget*> paradas;
    confereRodadas(*tela, &paradas);
    // Inside the main window Tab stays in the screen's sub-window, in the order it is read.
    confereOrdemDeLeitura(*tela);
    EXPECT_EQ(std::count(paradas.begin(), paradas.end(), tela->DBGrid1), 1);
    EXPECT_EQ(std::count(paradas.begin(), paradas.end(), tela->btnOK), 1);
    tela->DBGrid1->setFocus();
    EXPECT_EQ(tab(*tela), tela->btnOK);
}

// F2 opens the picker only for a record without a fonte; the code chosen is saved to DESDIS.
TEST_F(FonteSTNTelas, TheMenuEntryRelatesAFonteWithF2)
{
    inicia({"update DESDIS set FONTE_STN = null where FICHA = 102"});
    abreJanela();
    window->RelacionamentodaFONTSTN1->trigger();
    TfrmRelacionarFONTESTN* tela = telaAberta();
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(dm->FILTRO_TELA_STN, QString());
    EXPECT_EQ(tela->StatusBar1->text(), QStringLiteral("8 Registros Encontrados..."));
    QTableView& grade = *tela->DBGrid1;
    // The first column shown; record 102 is the second row and shows its missing code.
    const int fonte = grade.horizontalHeader()->logicalIndex(0);
    EXPECT_EQ(grade.model()->headerData(fonte, Qt::Horizontal).toString(),
              QStringLiteral("FONTE STN [F2]"));
    EXPECT_EQ(fundo(grade, 1, fonte), QColor(255, 128, 128));
    EXPECT_EQ(fundo(grade, 1, grade.horizontalHeader()->logicalIndex(1)), QColor(249, 249, 247));

    int abertos = 0;
    QString escolher = QStringLiteral("1.600");
    TfrmRelacionarFONTESTN::setExecucaoPicker([&](TFrmFonteSTN& picker) {
        ++abertos;
        picker.show();
        const QStringList codigos = codigosDaGrade(*picker.gridpesquisa);
        picker.gridpesquisa->setCurrentIndex(
            picker.gridpesquisa->model()->index(static_cast<int>(codigos.indexOf(escolher)), 0));
        return static_cast<int>(QDialog::Accepted);
    });
    grade.setCurrentIndex(grade.model()->index(0, 0));
    dialogs->messages.clear();
    teclaF2(grade);
    EXPECT_EQ(abertos, 0);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    grade.setCurrentIndex(grade.model()->index(1, 0));
    teclaF2(grade);
    EXPECT_EQ(abertos, 1);
    EXPECT_EQ(grade.model()->index(1, fonte).data().toString(), QStringLiteral("1.600"));
    tela->btnOKClick();
    fb::Statement gravada(dm->Conexao,
                          QStringLiteral("select FONTE_STN from DESDIS where FICHA = 102"));
    ASSERT_TRUE(gravada.fetch());
    EXPECT_EQ(gravada.value(0).toString(), QStringLiteral("1.600"));

    // The title orders the records by that column.
    const TClientDataSet& fichas = tela->relacionamento().cdsFichas();
    int dotac = 0;
    while (fichas.field(dotac).name() != QLatin1String("DOTAC"))
        ++dotac;
    tela->DBGrid1TitleClick(dotac);
    EXPECT_EQ(tela->relacionamento().cdsFichas().value(QStringLiteral("FICHA")).toInt(), 108);
    tela->btncancelarClick();
    EXPECT_EQ(window->activeChild(), nullptr);
}

// The generation button opens the screen on the records without a fonte; it stays until they
// have one, and then the button goes on to the generation screen.
TEST_F(FonteSTNTelas, AfterRelatingTheMissingFonteTheGenerationGoesOn)
{
    inicia({"update DESDIS set FONTE_STN = null where FICHA = 106"});
    abreJanela();
    window->spGeraBimClick();
    TfrmRelacionarFONTESTN* tela = telaAberta();
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela->StatusBar1->text(), QStringLiteral("1 Registros Encontrados..."));
    dialogs->messages.clear();
    tela->btncancelarClick();
    ASSERT_EQ(telaAberta(), tela);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages[0].text.startsWith(QStringLiteral("É obrigatório")));

    TfrmRelacionarFONTESTN::setExecucaoPicker([](TFrmFonteSTN& picker) {
        picker.show();
        return static_cast<int>(QDialog::Accepted);
    });
    tela->DBGrid1KeyDown(Qt::Key_F2);
    tela->btnOKClick();
    tela->btncancelarClick();
    EXPECT_EQ(window->activeChild(), nullptr);

    dialogs->messages.clear();
    window->spGeraBimClick();
    EXPECT_NE(qobject_cast<TfrmGerarBimestral*>(window->activeChild()), nullptr)
        << (dialogs->messages.empty() ? std::string() : dialogs->messages[0].text.toStdString());
}

// The report entry, too, sends records without a fonte to the screen instead of the reports.
TEST_F(FonteSTNTelas, TheReportEntryOpensTheFilteredScreen)
{
    inicia({"update DESDIS set FONTE_STN = null where FICHA in (101, 103)"});
    abreJanela();
    window->Relatrios1Click();
    TfrmRelacionarFONTESTN* tela = telaAberta();
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela->StatusBar1->text(), QStringLiteral("2 Registros Encontrados..."));
    EXPECT_EQ(dm->FILTRO_TELA_STN, kFiltroSemFonteSTN);
}

// Escape, the close box of the screen's window and "&Fechar" all ask before pending edits go:
// Yes with a save the database refuses shows its reason and keeps the screen and the edits, as
// "&Salvar" does; No closes and the database keeps what it had.
TEST_F(FonteSTNTelas, EveryRoadOutAsksAboutPendingEdits)
{
    inicia({"update DESDIS set FONTE_STN = null where FICHA = 102",
            "CREATE EXCEPTION E_RECUSA 'gravacao recusada pelo banco'",
            "CREATE TRIGGER T_RECUSA FOR DESDIS BEFORE UPDATE AS BEGIN EXCEPTION E_RECUSA; END"});
    const struct
    {
        const char* via;
        std::function<void(TfrmRelacionarFONTESTN&)> fecha;
    } vias[] = {
        {"Escape",
         [this](TfrmRelacionarFONTESTN&) {
             ativa();
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         }},
        {"close box",
         [](TfrmRelacionarFONTESTN& t) {
             auto* janela = qobject_cast<QMdiSubWindow*>(t.parentWidget());
             ASSERT_NE(janela, nullptr);
             janela->close();
         }},
        {"Fechar",
         [](TfrmRelacionarFONTESTN& t) { QTest::mouseClick(t.btncancelar, Qt::LeftButton); }},
        {"keypad Enter on Fechar",
         [this](TfrmRelacionarFONTESTN& t) {
             ativa();
             ASSERT_TRUE(tabAte(t, t.btncancelar));
             enter(t, kTeclasEnter[1]);
         }},
        // The main window's own roads: its Sair button, and ending the program (last: the
        // main window is gone after it).
        {"Sair",
         [this](TfrmRelacionarFONTESTN&) { QTest::mouseClick(window->btnFechar, Qt::LeftButton); }},
        {"main window close", [this](TfrmRelacionarFONTESTN&) { window->close(); }},
    };
    const auto perguntou = [this] {
        for (const ui::Message& m : dialogs->messages)
            if (m.text ==
                QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?"))
                return true;
        return false;
    };
    const auto recusou = [this] {
        for (const ui::Message& m : dialogs->messages)
            if (m.text.contains(QStringLiteral("gravacao recusada pelo banco")))
                return true;
        return false;
    };
    escolhe(QStringLiteral("1.600"));
    for (const auto& v : vias) {
        TfrmRelacionarFONTESTN* tela = abrePeloMenu();
        ASSERT_NE(tela, nullptr) << v.via;
        QTableView& grade = *tela->DBGrid1;
        ASSERT_EQ(QApplication::focusWidget(), &grade) << v.via;
        const int fonte = grade.horizontalHeader()->logicalIndex(0);
        // Record 102, the second row, has no fonte.
        QTest::keyClick(&grade, Qt::Key_Down);
        QTest::keyClick(&grade, Qt::Key_F2);
        ASSERT_EQ(grade.model()->index(1, fonte).data().toString(), QStringLiteral("1.600"));

        dialogs->messages.clear();
        QTest::mouseClick(tela->btnOK, Qt::LeftButton);
        ASSERT_EQ(dialogs->messages.size(), 1u) << v.via;
        EXPECT_TRUE(recusou()) << v.via;
        EXPECT_TRUE(tela->relacionamento().temAlteracoes()) << v.via;

        dialogs->messages.clear();
        dialogs->answers = {ui::Yes};
        v.fecha(*tela);
        EXPECT_TRUE(perguntou()) << v.via;
        EXPECT_TRUE(recusou()) << v.via;
        ASSERT_EQ(telaAberta(), tela) << v.via;
        EXPECT_TRUE(tela->relacionamento().temAlteracoes()) << v.via;
        EXPECT_EQ(grade.model()->index(1, fonte).data().toString(), QStringLiteral("1.600"))
            << v.via;
        ativa();
        EXPECT_EQ(QApplication::focusWidget(), &grade) << v.via;

        dialogs->messages.clear();
        dialogs->answers = {ui::No};
        v.fecha(*tela);
        EXPECT_TRUE(perguntou()) << v.via;
        EXPECT_EQ(dialogs->messages.size(), 1u) << v.via;
        EXPECT_EQ(window->activeChild(), nullptr) << v.via;
        EXPECT_EQ(gravada(102), QStringLiteral("<null>")) << v.via;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

const QString kPergunta =
    QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?");

int vezes(const std::vector<ui::Message>& mensagens, const QString& inicio)
{
    int n = 0;
    for (const ui::Message& m : mensagens)
        n += m.text.startsWith(inicio) ? 1 : 0;
    return n;
}

// The list opened for the records without their fonte is held open by "&Fechar" and Escape alone
// while one of them still lacks it; every other road out closes and frees it, after the
// pending-edits question when a record was given its fonte in the sitting.
TEST_F(FonteSTNTelas, OnlyFecharAndEscapeHoldTheFilteredListOpen)
{
    inicia({"update DESDIS set FONTE_STN = null where FICHA in (101, 103)"});
    TFRelacionar::setExecucaoModal([](TFRelacionar&) { return 0; });
    TfrmRelatorio::setExecucaoModal([](TfrmRelatorio&) { return 0; });
    const QString obrigatorio = QStringLiteral("É obrigatório o preenchimento da FONTE STN");
    const struct
    {
        const char* via;
        bool segura; // the required-fonte refusal keeps the screen
        std::function<void(TfrmRelacionarFONTESTN&)> sai;
    } vias[] = {
        {"Fechar", true,
         [](TfrmRelacionarFONTESTN& t) { QTest::mouseClick(t.btncancelar, Qt::LeftButton); }},
        {"Escape", true,
         [this](TfrmRelacionarFONTESTN&) {
             ativa();
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         }},
        {"Sair", false,
         [this](TfrmRelacionarFONTESTN&) { QTest::mouseClick(window->btnFechar, Qt::LeftButton); }},
        {"Relacionamento da Receita", false,
         [this](TfrmRelacionarFONTESTN&) { window->Relacionamentoda1->trigger(); }},
        {"Relacionamento da Despesa", false,
         [this](TfrmRelacionarFONTESTN&) { window->RelacionamentodaDespesaAdmDireta1->trigger(); }},
        {"Relacionamento da FONTE STN", false,
         [this](TfrmRelacionarFONTESTN&) { window->RelacionamentodaFONTSTN1->trigger(); }},
        {"Relatório", false, [this](TfrmRelacionarFONTESTN&) { window->Relatrios1->trigger(); }},
        {"VIZID BASE", false,
         [this](TfrmRelacionarFONTESTN&) { QTest::mouseClick(window->spGeraBim, Qt::LeftButton); }},
        {"main window close", false, [this](TfrmRelacionarFONTESTN&) { window->close(); }},
    };
    escolhe(QStringLiteral("1.600"));
    for (const bool editada : {false, true}) {
        for (const auto& v : vias) {
            const std::string via = std::string(v.via) + (editada ? ", edited" : "");
            abreJanela();
            ativa();
            window->spGeraBimClick();
            QPointer<TfrmRelacionarFONTESTN> tela = telaAberta();
            ASSERT_FALSE(tela.isNull()) << via;
            ASSERT_EQ(tela->StatusBar1->text(), QStringLiteral("2 Registros Encontrados..."))
                << via;
            ativa();
            if (editada) {
                QTest::keyClick(tela->DBGrid1, Qt::Key_F2);
                ASSERT_TRUE(tela->relacionamento().temAlteracoes()) << via;
            }
            dialogs->messages.clear();
            // The generation button tells about the records without a fonte before the question,
            // the report entry after it.
            dialogs->answers = {ui::No, ui::No};
            v.sai(*tela);
            if (v.segura) {
                EXPECT_EQ(vezes(dialogs->messages, obrigatorio), 1) << via;
                EXPECT_EQ(vezes(dialogs->messages, kPergunta), 0) << via;
                ASSERT_FALSE(tela.isNull()) << via;
                EXPECT_EQ(telaAberta(), tela.data()) << via;
                EXPECT_EQ(tela->relacionamento().temAlteracoes(), editada) << via;
            } else {
                EXPECT_EQ(vezes(dialogs->messages, obrigatorio), 0) << via;
                EXPECT_EQ(vezes(dialogs->messages, kPergunta), editada ? 1 : 0) << via;
                EXPECT_TRUE(tela.isNull()) << via;
            }
            EXPECT_EQ(gravada(101), QStringLiteral("<null>")) << via;
            window.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// The pending-edits question as the module shows it: Escape and the box's close button leave it
// up, the screen open and its edits pending; only Yes or No answers it. The same question guards
// the main window's close.
TEST_F(FonteSTNTelas, ThePendingEditsQuestionOutlastsEscapeAndItsCloseButton)
{
    inicia({"update DESDIS set FONTE_STN = null where FICHA = 102"});
    escolhe(QStringLiteral("1.600"));
    const struct
    {
        const char* via;
        std::function<void(TfrmRelacionarFONTESTN&)> sai;
    } vias[] = {
        {"Fechar",
         [](TfrmRelacionarFONTESTN& t) { QTest::mouseClick(t.btncancelar, Qt::LeftButton); }},
        {"main window close", [this](TfrmRelacionarFONTESTN&) { window->close(); }},
    };
    for (const auto& v : vias) {
        vizidtest::execute(exercisePath(),
                           {"update DESDIS set FONTE_STN = null where FICHA = 102"});
        TfrmRelacionarFONTESTN* tela = abrePeloMenu();
        ASSERT_NE(tela, nullptr) << v.via;
        QTest::keyClick(tela->DBGrid1, Qt::Key_Down);
        QTest::keyClick(tela->DBGrid1, Qt::Key_F2);
        ASSERT_TRUE(tela->relacionamento().temAlteracoes()) << v.via;
        bool abertaComEdicoes = false;
        {
            CaixasReais caixas(QMessageBox::Yes, [&] {
                abertaComEdicoes = telaAberta() == tela && window->isVisible() &&
                                   tela->relacionamento().temAlteracoes();
            });
            v.sai(*tela);
            EXPECT_EQ(caixas.textos, QStringList{kPergunta}) << v.via;
            EXPECT_EQ(caixas.ficaram, 1) << v.via;
        }
        EXPECT_TRUE(abertaComEdicoes) << v.via;
        EXPECT_EQ(window->activeChild(), nullptr) << v.via;
        EXPECT_EQ(gravada(102), QStringLiteral("1.600")) << v.via;
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A child that refuses to close (its save failed) stays, and nothing opens over it.
TEST_F(FonteSTNTelas, NothingOpensOverAChildThatRefusesToClose)
{
    inicia({"update DESDIS set FONTE_STN = null where FICHA = 102",
            "CREATE EXCEPTION E_RECUSA 'gravacao recusada pelo banco'",
            "CREATE TRIGGER T_RECUSA FOR DESDIS BEFORE UPDATE AS BEGIN EXCEPTION E_RECUSA; END"});
    escolhe(QStringLiteral("1.600"));
    TfrmRelacionarFONTESTN* tela = abrePeloMenu();
    ASSERT_NE(tela, nullptr);
    QTest::keyClick(tela->DBGrid1, Qt::Key_Down);
    QTest::keyClick(tela->DBGrid1, Qt::Key_F2);
    int criadas = 0;
    dialogs->answers = {ui::Yes};
    window->ABRE([&] {
        ++criadas;
        return new QWidget;
    });
    EXPECT_EQ(criadas, 0);
    EXPECT_EQ(telaAberta(), tela);
    EXPECT_EQ(window->mdi->subWindowList().size(), 1);
    EXPECT_TRUE(tela->relacionamento().temAlteracoes());

    dialogs->answers = {ui::No};
    window->ABRE([&] {
        ++criadas;
        return new QWidget;
    });
    EXPECT_EQ(criadas, 1);
    EXPECT_EQ(window->mdi->subWindowList().size(), 1);
}

// The generation button and the menu entry set the filter before ABRE asks the screen open to
// close; a screen that stays because its save on that road failed keeps the rule it was opened
// with: "&Fechar" holds the list of the records without a fonte, and only that list, open.
TEST_F(FonteSTNTelas, AScreenKeptOpenKeepsTheFilterItWasOpenedWith)
{
    inicia({"update DESDIS set FONTE_STN = null where FICHA in (101, 103)",
            "CREATE EXCEPTION E_RECUSA 'gravacao recusada pelo banco'",
            "CREATE TRIGGER T_RECUSA FOR DESDIS BEFORE UPDATE AS BEGIN EXCEPTION E_RECUSA; END"});
    const QString obrigatorio = QStringLiteral("É obrigatório o preenchimento da FONTE STN");
    const struct
    {
        const char* caso;
        std::function<void()> abre;
        const char* listados;
        std::function<void()> outraVia;   // sets the filter, then asks the screen to close
        std::deque<ui::Button> respostas; // the other road's boxes: Yes saves, and fails
        QString filtroDepois;
        bool segura; // "&Fechar" keeps the screen by the required-fonte rule
    } casos[] = {
        {"opened by the generation button, then the menu entry",
         [this] { window->spGeraBimClick(); },
         "2 Registros Encontrados...",
         [this] { window->RelacionamentodaFONTSTN1->trigger(); },
         {ui::Yes, ui::Ok},
         QString(),
         true},
        {"opened by the menu entry, then the generation button",
         [this] { window->RelacionamentodaFONTSTN1->trigger(); },
         "8 Registros Encontrados...",
         [this] { window->spGeraBimClick(); },
         {ui::Ok, ui::Yes, ui::Ok},
         kFiltroSemFonteSTN,
         false},
    };
    escolhe(QStringLiteral("1.600"));
    for (const auto& c : casos) {
        abreJanela();
        ativa();
        c.abre();
        QPointer<TfrmRelacionarFONTESTN> tela = telaAberta();
        ASSERT_FALSE(tela.isNull()) << c.caso;
        ASSERT_EQ(tela->StatusBar1->text(), QString::fromLatin1(c.listados)) << c.caso;
        ativa();
        // Record 101, the first row, has no fonte; 103 keeps none.
        QTest::keyClick(tela->DBGrid1, Qt::Key_F2);
        ASSERT_TRUE(tela->relacionamento().temAlteracoes()) << c.caso;

        dialogs->messages.clear();
        dialogs->answers = c.respostas;
        c.outraVia();
        ASSERT_EQ(telaAberta(), tela.data()) << c.caso;
        ASSERT_EQ(dm->FILTRO_TELA_STN, c.filtroDepois) << c.caso;
        EXPECT_EQ(vezes(dialogs->messages, kPergunta), 1) << c.caso;
        EXPECT_TRUE(tela->relacionamento().temAlteracoes()) << c.caso;
        EXPECT_EQ(tela->StatusBar1->text(), QString::fromLatin1(c.listados)) << c.caso;

        dialogs->messages.clear();
        dialogs->answers = {ui::No};
        QTest::mouseClick(tela->btncancelar, Qt::LeftButton);
        EXPECT_EQ(vezes(dialogs->messages, obrigatorio), c.segura ? 1 : 0) << c.caso;
        EXPECT_EQ(vezes(dialogs->messages, kPergunta), c.segura ? 0 : 1) << c.caso;
        EXPECT_EQ(tela.isNull() || window->activeChild() == nullptr, !c.segura) << c.caso;
        EXPECT_EQ(gravada(101), QStringLiteral("<null>")) << c.caso;
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A button of the picker reached by Tab answers Enter and the keypad's Enter: "Localizar"
// searches, "Confirmar" and "Cancelar" close the picker with their answers.
TEST_F(FonteSTNTelas, EnterPressesThePickersFocusedButton)
{
    inicia();
    for (const TeclaEnter& tecla : kTeclasEnter) {
        SCOPED_TRACE(tecla.nome);
        const struct
        {
            QPushButton* TFrmFonteSTN::*botao;
            QDialog::DialogCode resposta;
        } casos[] = {{&TFrmFonteSTN::BtnOk, QDialog::Accepted},
                     {&TFrmFonteSTN::btncancel, QDialog::Rejected}};
        for (const auto& c : casos) {
            TFrmFonteSTN picker;
            mostraAtiva(picker);
            ASSERT_EQ(foco(picker), picker.gridpesquisa);
            picker.Editnome->setText(QStringLiteral("fundeb"));
            ASSERT_TRUE(tabAte(picker, picker.Btnlocaliza));
            enter(picker, tecla);
            EXPECT_EQ(codigosDaGrade(*picker.gridpesquisa), QStringList{QStringLiteral("1.540")});
            EXPECT_TRUE(picker.isVisible());
            ASSERT_TRUE(tabAte(picker, picker.*c.botao));
            enter(picker, tecla);
            EXPECT_FALSE(picker.isVisible());
            EXPECT_EQ(picker.result(), c.resposta);
        }
    }
}

// The picker opens with its list taking the keys, on a current row.
TEST_F(FonteSTNTelas, ThePickerOpensOnItsList)
{
    inicia();
    abreJanela();
    TFrmFonteSTN picker(window.get());
    picker.show();
    picker.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
    EXPECT_EQ(QApplication::focusWidget(), picker.gridpesquisa);
    ASSERT_TRUE(picker.gridpesquisa->currentIndex().isValid());
    const int primeira = picker.gridpesquisa->currentIndex().row();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(picker.gridpesquisa->currentIndex().row(), primeira + 1);
}

// The screen opens with its grid taking the keys; Enter after a message box runs nothing.
TEST_F(FonteSTNTelas, TheGridTakesTheKeys)
{
    inicia({"update DESDIS set FONTE_STN = null where FICHA = 102"});
    TfrmRelacionarFONTESTN* tela = abrePeloMenu();
    ASSERT_NE(tela, nullptr);
    QTableView& grade = *tela->DBGrid1;
    ASSERT_EQ(QApplication::focusWidget(), &grade);
    EXPECT_EQ(grade.currentIndex().row(), 0);
    int aberturas = 0;
    escolhe(QStringLiteral("1.600"), &aberturas);
    // The first record has its fonte: F2 tells so and opens nothing.
    dialogs->messages.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(aberturas, 0);
    EXPECT_EQ(QApplication::focusWidget(), &grade);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    EXPECT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(aberturas, 0);
    EXPECT_EQ(telaAberta(), tela);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(grade.currentIndex().row(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(tela->relacionamento().cdsFichas().value(QStringLiteral("FONTE_STN")).toString(),
              QStringLiteral("1.600"));
    // A pick not saved yet is picked again; a saved fonte is the accounts module's.
    escolhe(QStringLiteral("1.501"), &aberturas);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_EQ(aberturas, 2);
    EXPECT_EQ(tela->relacionamento().cdsFichas().value(QStringLiteral("FONTE_STN")).toString(),
              QStringLiteral("1.501"));
    EXPECT_EQ(dialogs->messages.size(), 1u);
    // Tab to "Salvar" and Enter save, as a click does.
    ASSERT_TRUE(tabAte(*tela, tela->btnOK));
    enter(*tela, kTeclasEnter[0]);
    EXPECT_EQ(gravada(102), QStringLiteral("1.501"));
    ativa();
    ASSERT_EQ(QApplication::focusWidget(), &grade);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(tela->relacionamento().cdsFichas().value(QStringLiteral("FICHA")).toInt(), 102);
    dialogs->messages.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_EQ(aberturas, 2);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages[0].text.startsWith(QStringLiteral("Caso necessite alterar")));
}

// Every heading fits its column; a text still too long for its column shows whole in its
// tooltip, as the headings do.
TEST_F(FonteSTNTelas, ColumnsAreSizedForTheirTexts)
{
    inicia();
    TfrmRelacionarFONTESTN* tela = abrePeloMenu();
    ASSERT_NE(tela, nullptr);
    window->resize(1024, 640);
    QTableView& grade = *tela->DBGrid1;
    EXPECT_FALSE(grade.wordWrap());
    const QAbstractItemModel& m = *grade.model();
    QHeaderView& cabecalho = *grade.horizontalHeader();
    QStringList titulos;
    for (int v = 0; v < cabecalho.count(); ++v) {
        const int c = cabecalho.logicalIndex(v);
        if (grade.isColumnHidden(c))
            continue;
        const QString titulo = m.headerData(c, Qt::Horizontal).toString();
        titulos << titulo;
        EXPECT_GE(cabecalho.sectionSize(c), cabecalho.sectionSizeHint(c)) << titulo.toStdString();
    }
    // A text cut by a narrowed column shows whole in its tooltip.
    const int descricao = cabecalho.logicalIndex(6);
    ASSERT_EQ(m.headerData(descricao, Qt::Horizontal).toString(), QStringLiteral("DESCRIÇÃO"));
    grade.setColumnWidth(descricao, 30);
    grade.scrollTo(m.index(0, descricao));
    EXPECT_EQ(dicaDaCelula(grade, m.index(0, descricao)), m.index(0, descricao).data().toString());
    EXPECT_EQ(titulos.size(), 18);
    EXPECT_EQ(titulos.front(), QStringLiteral("FONTE STN [F2]"));
    EXPECT_EQ(titulos.back(), QStringLiteral("TIPO"));
}

} // namespace
