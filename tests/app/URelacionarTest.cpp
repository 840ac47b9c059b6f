// The account relation screen over the generation fixture: the code colours, the pending-edits
// question by every road out, a failed save in every tab, the keyboard, the columns sized for
// their texts, a relation saved on the screen as the next generation declares it, the main
// window's entries and the main window active again after the screen closes.

#include "vizid/GeracaoFixture.h"

#include "app/CaixasReais.h"

#include "app/UFLista.h"
#include "app/UPrincipalVIZID.h"
#include "app/URelacionar.h"
#include "app/frame/AtivacaoDaJanela.h"
#include "app/frame/Dica.h"
#include "app/frame/Teclado.h"
#include "app/frame/UfrmAguardeVista.h"
#include "platform/db/Statement.h"
#include "vizid/ListaCodigos.h"

#include <QApplication>
#include <QColor>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

namespace {

using Ex = ExercicioRelacionamento;

// The grid's row of a revenue record, by its FICHA (the second column).
int linhaDaFicha(const QTableView& grade, int ficha)
{
    const QAbstractItemModel& m = *grade.model();
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.index(r, 1).data().toInt() == ficha)
            return r;
    return -1;
}

QColor fundo(const QTableView& grade, int linha, int coluna)
{
    return grade.model()->index(linha, coluna).data(Qt::BackgroundRole).value<QColor>();
}

// The values of a query's first column, in its order.
QStringList coluna(fb::Connection& conexao, const QString& sql)
{
    fb::Statement st(conexao, sql);
    QStringList valores;
    while (st.fetch())
        valores << (st.value(0).isNull() ? QStringLiteral("<null>") : st.value(0).toString());
    return valores;
}

// Statements run on a database file through an attachment of their own.
void executa(const QString& banco, const QStringList& comandos)
{
    fb::Connection conexao(testsupport::embedded(banco));
    conexao.open();
    for (const QString& comando : comandos)
        fb::Statement(conexao, comando).execute();
}

// The database refuses every change of the relation tables, with its own reason.
const QString kRecusa = QStringLiteral("gravacao recusada pelo banco");
QStringList recusaGravacoes()
{
    QStringList comandos{QStringLiteral("CREATE EXCEPTION E_RECUSA '%1'").arg(kRecusa)};
    for (const char* tabela : {"RECDIS", "TABCATEC", "RECORC_DEDUCOES"})
        comandos << QStringLiteral("CREATE TRIGGER T_RECUSA_%1 FOR %1 BEFORE UPDATE AS BEGIN "
                                   "EXCEPTION E_RECUSA; END")
                        .arg(QLatin1String(tabela));
    return comandos;
}

// The code list as the user answers it: the first data row that is not `evitar` (a deduction
// code in the deduction mode).
void escolheOutroCodigo(const QString& evitar, bool deducao, int* aberturas = nullptr)
{
    TFRelacionar::setExecucaoLista([=](TFLista& lista) {
        if (aberturas)
            ++*aberturas;
        pesquisaListaCodigos(lista.cdsDados, lista.Arquivo, {});
        for (lista.cdsDados.first(); !lista.cdsDados.eof(); lista.cdsDados.next()) {
            const QString codigo = lista.cdsDados.value(QStringLiteral("CODIGO")).toString();
            if (!lista.cdsDados.value(QStringLiteral("TAG")).toString().isEmpty() &&
                codigo != evitar && (!deducao || codigo.startsWith(QStringLiteral("49"))))
                return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
}

// The stored code of the grid's current row.
QString codigoAtual(const QTableView& grade)
{
    return grade.model()->index(grade.currentIndex().row(), 0).data(Qt::EditRole).toString();
}

// The roads out of the screen: each asks about pending edits first.
struct ViaDeSaida
{
    const char* via;
    std::function<void(TFRelacionar&)> fecha;
};

// "Fechar" reached by Tab from the grid and pressed with an Enter key.
void enterEmFechar(TFRelacionar& t, const TeclaEnter& tecla)
{
    ASSERT_TRUE(tabAte(t, t.btncancelar));
    enter(t, tecla);
}

const ViaDeSaida kViasDeSaida[] = {
    {"Escape", [](TFRelacionar& t) { QTest::keyClick(t.focusWidget(), Qt::Key_Escape); }},
    {"close box", [](TFRelacionar& t) { t.close(); }},
    {"Fechar", [](TFRelacionar& t) { QTest::mouseClick(t.btncancelar, Qt::LeftButton); }},
    {"Enter on Fechar", [](TFRelacionar& t) { enterEmFechar(t, kTeclasEnter[0]); }},
    {"keypad Enter on Fechar", [](TFRelacionar& t) { enterEmFechar(t, kTeclasEnter[1]); }},
};

bool perguntou(const std::vector<ui::Message>& mensagens)
{
    for (const ui::Message& m : mensagens)
        if (m.text == QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?"))
            return true;
    return false;
}

bool mostrouRecusa(const std::vector<ui::Message>& mensagens)
{
    for (const ui::Message& m : mensagens)
        if (m.text.contains(kRecusa))
            return true;
    return false;
}

} // namespace

class Relacionar : public GeracaoTest
{
protected:
    void TearDown() override
    {
        TFRelacionar::setExecucaoModal(nullptr);
        TFRelacionar::setExecucaoLista(nullptr);
        TfrmPrincipalVIZID2025::setAutorizacao(nullptr);
        GeracaoTest::TearDown();
    }
    // The fixture with the revenue-table rows that the screen lists its revenue records by.
    void prepara()
    {
        instala();
        for (const char* codre :
             {"1112.50.0.1.00", "1112.50.0.1.01", "1321.01.0.1.00", "1713.50.0.1.00",
              "1713.50.0.1.01", "1711.51.1.1.00", "1722.50.0.1.00"})
            sql(QStringLiteral("INSERT INTO RECTAB (DB, CODRE, NOMRE, TIPO) VALUES (1, '%1', "
                               "'RECEITA %1', 'A')")
                    .arg(QLatin1String(codre)));
    }
    void sql(const QString& texto) { fb::Statement(dm->Conexao, texto).execute(); }
    // The revenue screen, shown as the main window shows it.
    std::unique_ptr<TFRelacionar> receita()
    {
        auto tela = std::make_unique<TFRelacionar>();
        tela->RzPageControlTipo->setCurrentWidget(tela->TabSheetReceita);
        tela->FormShow();
        return tela;
    }
    // The screen of the mode on the screen, active, as the user meets it.
    std::unique_ptr<TFRelacionar> visivel(ModoRelacionamento modo)
    {
        auto tela = std::make_unique<TFRelacionar>();
        QWidget* const folhas[] = {tela->TabSheetReceita, tela->TabSheetDespesa,
                                   tela->TabSheetDeduz};
        tela->RzPageControlTipo->setCurrentWidget(folhas[static_cast<int>(modo)]);
        tela->RzPageControlTipo->tabBar()->hide();
        tela->show();
        tela->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(tela.get()));
        return tela;
    }
    QString proximoExercicio() const
    {
        return root + QStringLiteral("/dados/ARQ2026/TALV2026.FDB");
    }
    QString codigoNoBanco(int ficha)
    {
        fb::Statement st(dm->Conexao,
                         QStringLiteral("SELECT CONTA_VIZID_2016 FROM RECDIS WHERE FICHA = :F"));
        st.bind(QStringLiteral("F"), ficha);
        return st.fetchOne() ? st.value(QStringLiteral("CONTA_VIZID_2016")).toString()
                             : QStringLiteral("<no row>");
    }
};

TEST_F(Relacionar, CodesAreColouredByTheirStandingInTheCodeTable)
{
    prepara();
    sql(QStringLiteral("update RECDIS set CONTA_VIZID_2016 = '99999999' where FICHA = 7"));
    sql(QStringLiteral("update RECDIS set CONTA_VIZID_2016 = NULL where FICHA = 6"));
    ui::ScopedRecordingDialogs dialogos;
    auto tela = receita();
    QTableView& grade = *tela->DBGridR_BIM;
    // The tooltip says in words what the colour marks.
    const QString invalido = QStringLiteral("\nCódigo inválido: não é uma conta da tabela VIZID");
    const struct
    {
        int ficha;
        bool vermelho;
        QString sufixoDaDica;
    } casos[] = {{1, false, {}}, {3, false, {}}, {6, true, {}}, {7, true, invalido}};
    const QColor vermelho(255, 128, 128);
    const QColor alternadas[] = {QColor(223, 223, 206), QColor(249, 249, 247)};
    grade.clearSelection();
    for (const auto& c : casos) {
        const int linha = linhaDaFicha(grade, c.ficha);
        ASSERT_GE(linha, 0) << c.ficha;
        if (c.vermelho)
            EXPECT_EQ(fundo(grade, linha, 0), vermelho) << c.ficha;
        else
            EXPECT_NE(fundo(grade, linha, 0), vermelho) << c.ficha;
        // Other columns alternate by the dataset's row.
        EXPECT_EQ(fundo(grade, linha, 3), alternadas[linha % 2]) << c.ficha;
        const QModelIndex celula = grade.model()->index(linha, 0);
        const QString armazenado = celula.data(Qt::EditRole).toString();
        EXPECT_EQ(celula.data(Qt::ToolTipRole).toString(), armazenado.isEmpty()
                                                               ? QStringLiteral("Sem código VIZID")
                                                               : armazenado + c.sufixoDaDica)
            << c.ficha;
    }
    // The current exercise shows the code through its mask, the tooltip as stored.
    const QModelIndex codigo = grade.model()->index(linhaDaFicha(grade, 7), 0);
    EXPECT_EQ(codigo.data(Qt::DisplayRole).toString(), QStringLiteral("9999.99.9.9"));
    EXPECT_EQ(codigo.data(Qt::EditRole).toString(), QStringLiteral("99999999"));
    EXPECT_TRUE(codigo.data(Qt::ToolTipRole).toString().startsWith(QStringLiteral("99999999\n")));
    EXPECT_TRUE(dialogos->messages.empty());
}

TEST_F(Relacionar, PrintHandsTheRelationReportOverAndNoWaitWindowOutlivesAnOperation)
{
    prepara();
    ui::ScopedRecordingDialogs dialogos;
    rpt::DestinoRegistro relatorios;
    TFRelacionar tela(nullptr, &relatorios);
    tela.RzPageControlTipo->setCurrentWidget(tela.TabSheetReceita);
    tela.FormShow();
    ASSERT_TRUE(tela.BntImprimir->isEnabled());
    tela.BntImprimir->click();
    ASSERT_EQ(relatorios.relatorios.size(), 1u);
    EXPECT_EQ(relatorios.relatorios[0].titulo,
              QStringLiteral("Relacionamento das Tabelas [Receita]"));
    EXPECT_EQ(static_cast<int>(relatorios.relatorios[0].dados.linhas.size()),
              tela.relacionamento().dados(Ex::Atual).recordCount());

    tela.LimparTodosVIZID1Click();
    tela.btnOKClick();
    EXPECT_EQ(frmAguardeVista, nullptr);
}

TEST_F(Relacionar, LeavingATabWithPendingEditsAsksAndSavesOnYes)
{
    prepara();
    ui::ScopedRecordingDialogs dialogos;
    auto tela = receita();
    ASSERT_TRUE(tela->RzPageControlR->isTabVisible(1));
    QTableView& grade = *tela->DBGridR_BIM;
    const int linha = linhaDaFicha(grade, 3);
    ASSERT_GE(linha, 0);
    grade.setCurrentIndex(grade.model()->index(linha, 0));
    tela->LimparaCampo1Click();
    EXPECT_EQ(codigoNoBanco(3), QStringLiteral("13210101"));

    dialogos->answers.push_back(ui::Yes);
    tela->RzPageControlR->setCurrentIndex(1);
    ASSERT_EQ(dialogos->messages.size(), 1u);
    EXPECT_EQ(dialogos->messages[0].text,
              QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?"));
    EXPECT_EQ(dialogos->messages[0].buttons, ui::Yes | ui::No);
    EXPECT_EQ(codigoNoBanco(3), QString());
    EXPECT_EQ(tela->exercicioAtivo(), Ex::Seguinte);

    // Nothing pending: coming back asks nothing.
    tela->RzPageControlR->setCurrentIndex(0);
    EXPECT_EQ(dialogos->messages.size(), 1u);
}

TEST_F(Relacionar, ARelationChosenWithF2AndSavedIsWhatTheNextGenerationDeclares)
{
    prepara();
    ui::ScopedRecordingDialogs dialogos;
    auto tela = receita();
    QTableView& grade = *tela->DBGridR_BIM;
    const int linha = linhaDaFicha(grade, 1);
    ASSERT_GE(linha, 0);
    grade.setCurrentIndex(grade.model()->index(linha, 0));
    QString pedido;
    TFRelacionar::setExecucaoLista([&](TFLista& lista) {
        pedido = lista.edCodigo->text();
        // The user widens the search to the whole table and picks the code.
        pesquisaListaCodigos(lista.cdsDados, lista.Arquivo, {});
        lista.cdsDados.locate(QStringLiteral("CODIGO"), {QStringLiteral("17199901")});
        return int(QDialog::Accepted);
    });
    tela->TeclaF2();
    EXPECT_EQ(pedido, QStringLiteral("111250"));
    EXPECT_EQ(grade.model()->index(linha, 0).data(Qt::EditRole).toString(),
              QStringLiteral("17199901"));
    tela->btnOKClick();
    EXPECT_EQ(codigoNoBanco(1), QStringLiteral("17199901"));

    TelaGeracaoRegistro registro;
    ASSERT_TRUE(gera(2, registro));
    const QStringList linhasReceita =
        linhas(arquivo(2, QStringLiteral("Previsão e Execução das Receitas Orçamentárias")));
    const QStringList declarada =
        linhasReceita.filter(QStringLiteral("1;1.7.1.9.99.0.1;"), Qt::CaseSensitive);
    ASSERT_EQ(declarada.size(), 1) << linhasReceita.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(declarada[0].contains(QStringLiteral("V0:[>R$100000,00<]")))
        << declarada[0].toStdString();
}

TEST_F(Relacionar, TheMainWindowEntriesOpenTheScreenInTheirMode)
{
    instala();
    TfrmPrincipalVIZID2025::setAutorizacao([] { return true; });
    ui::ScopedRecordingDialogs dialogos;
    TfrmPrincipalVIZID2025 principal({QStringLiteral("vizid"), QStringLiteral("xy")});
    const struct
    {
        QAction* entrada;
        void (TfrmPrincipalVIZID2025::*abre)();
        ModoRelacionamento modo;
        const char* titulo;
        bool botoes;
    } casos[] = {
        {principal.Relacionamentoda1, &TfrmPrincipalVIZID2025::Relacionamentoda1Click,
         ModoRelacionamento::Receita, "Relacionamento dos Códigos VIZID [RECEITA]", true},
        {principal.RelacionamentodaReceitadeDeduoAdmDireta1,
         &TfrmPrincipalVIZID2025::RelacionamentodaReceitadeDeduoAdmDireta1Click,
         ModoRelacionamento::Deducao, "Relacionamento dos Códigos VIZID [RECEITA DEDUÇÃO]", false},
        {principal.RelacionamentodaDespesaAdmDireta1,
         &TfrmPrincipalVIZID2025::RelacionamentodaDespesaAdmDireta1Click,
         ModoRelacionamento::Despesa, "Relacionamento dos Códigos VIZID [DESPESA]", true},
    };
    // The fonte STN entry opens its own screen (URelacionarFONTESTNTest).
    EXPECT_TRUE(principal.RelacionamentodaFONTSTN1->isEnabled());
    for (const auto& c : casos) {
        int aberturas = 0;
        TFRelacionar::setExecucaoModal([&](TFRelacionar& tela) {
            ++aberturas;
            EXPECT_EQ(tela.modo(), c.modo) << c.titulo;
            EXPECT_EQ(tela.lblTitulo->text(), QString::fromUtf8(c.titulo));
            EXPECT_TRUE(tela.RzPageControlTipo->tabBar()->isHidden());
            for (QWidget* b :
                 {static_cast<QWidget*>(tela.BitRelacionar),
                  static_cast<QWidget*>(tela.BntExportar), static_cast<QWidget*>(tela.BntImportar)})
                EXPECT_EQ(!b->isHidden(), c.botoes) << c.titulo;
            return 0;
        });
        // The deduction entry stays hidden (and so cannot be triggered); its handler opens it.
        if (c.entrada->isVisible()) {
            ASSERT_TRUE(c.entrada->isEnabled()) << c.titulo;
            c.entrada->trigger();
        } else {
            (principal.*c.abre)();
        }
        EXPECT_EQ(aberturas, 1) << c.titulo;
    }
}

// Escape, the window's close box and "&Fechar" all ask before pending edits go: Yes with a save
// the database refuses shows its reason and keeps the screen and the edits; No closes and the
// database keeps what it had.
TEST_F(Relacionar, EveryRoadOutAsksAboutPendingEdits)
{
    prepara();
    executa(exercisePath(), recusaGravacoes());
    const QString consulta = QStringLiteral("SELECT CONTA_VIZID_2016 FROM RECDIS ORDER BY FICHA");
    const QStringList antes = coluna(dm->Conexao, consulta);
    for (const ViaDeSaida& v : kViasDeSaida) {
        ui::ScopedRecordingDialogs dialogos;
        auto tela = visivel(ModoRelacionamento::Receita);
        ASSERT_EQ(tela->focusWidget(), tela->DBGridR_BIM) << v.via;
        // Nothing pending: the screen closes without a question.
        v.fecha(*tela);
        EXPECT_FALSE(tela->isVisible()) << v.via;
        EXPECT_TRUE(dialogos->messages.empty()) << v.via;

        tela = visivel(ModoRelacionamento::Receita);
        QTableView& grade = *tela->DBGridR_BIM;
        escolheOutroCodigo(codigoAtual(grade), false);
        QTest::keyClick(&grade, Qt::Key_F2);
        const QString escolhido = codigoAtual(grade);
        ASSERT_TRUE(tela->relacionamento().temAlteracoes(Ex::Atual)) << v.via;

        dialogos->answers = {ui::Yes};
        v.fecha(*tela);
        EXPECT_TRUE(perguntou(dialogos->messages)) << v.via;
        EXPECT_TRUE(mostrouRecusa(dialogos->messages)) << v.via;
        EXPECT_TRUE(tela->isVisible()) << v.via;
        EXPECT_TRUE(tela->relacionamento().temAlteracoes(Ex::Atual)) << v.via;
        EXPECT_EQ(codigoAtual(grade), escolhido) << v.via;
        EXPECT_EQ(tela->focusWidget(), &grade) << v.via;

        dialogos->messages.clear();
        dialogos->answers = {ui::No};
        v.fecha(*tela);
        EXPECT_TRUE(perguntou(dialogos->messages)) << v.via;
        EXPECT_EQ(dialogos->messages.size(), 1u) << v.via;
        EXPECT_FALSE(tela->isVisible()) << v.via;
        EXPECT_EQ(tela->result(), QDialog::Rejected) << v.via;
        EXPECT_EQ(coluna(dm->Conexao, consulta), antes) << v.via;
    }
}

// Closed through its pending-edits question by every road, with either answer, the screen the
// main window opened leaves the main window active, its focus on one of its controls, where Alt
// reaches the menu bar.
TEST_F(Relacionar, ClosingThroughTheQuestionLeavesTheMainWindowActive)
{
    prepara();
    vizidtest::useLaunchSettings(root);
    TfrmPrincipalVIZID2025::setAutorizacao([] { return true; });
    TfrmPrincipalVIZID2025 principal({QStringLiteral("vizid"), QStringLiteral("xy")});
    principal.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&principal));
    for (const ViaDeSaida& v : kViasDeSaida) {
        for (const QMessageBox::StandardButton resposta : {QMessageBox::Yes, QMessageBox::No}) {
            SCOPED_TRACE(std::string(v.via) + (resposta == QMessageBox::Yes ? ", Sim" : ", Não"));
            bool perguntou = false;
            TFRelacionar::setExecucaoModal([&](TFRelacionar& tela) {
                QTimer::singleShot(0, &tela, [&] {
                    ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
                    QTableView& grade = *tela.DBGridR_BIM;
                    escolheOutroCodigo(codigoAtual(grade), false);
                    QTest::keyClick(&grade, Qt::Key_F2);
                    CaixasReais caixas(resposta);
                    v.fecha(tela);
                    perguntou = !caixas.textos.isEmpty();
                });
                return tela.exec();
            });
            principal.Relacionamentoda1->trigger();
            EXPECT_TRUE(perguntou);
            EXPECT_TRUE(ficaAtiva(principal));
            ASSERT_TRUE(QApplication::focusWidget());
            EXPECT_EQ(QApplication::focusWidget()->window(), &principal);
            EXPECT_TRUE(altChegaAoMenu(principal));
        }
    }
}

// The pending-edits question as the module shows it: Escape and the box's close button leave it
// up with the screen and its edits; only Yes or No answers it.
TEST_F(Relacionar, ThePendingEditsQuestionOutlastsEscapeAndItsCloseButton)
{
    prepara();
    auto tela = visivel(ModoRelacionamento::Receita);
    QTableView& grade = *tela->DBGridR_BIM;
    escolheOutroCodigo(codigoAtual(grade), false);
    QTest::keyClick(&grade, Qt::Key_F2);
    const int ficha =
        tela->relacionamento().dados(Ex::Atual).value(QStringLiteral("FICHA")).toInt();
    const QString escolhido = codigoAtual(grade);
    ASSERT_TRUE(tela->relacionamento().temAlteracoes(Ex::Atual));
    bool abertaComEdicoes = false;
    {
        CaixasReais caixas(QMessageBox::Yes, [&] {
            abertaComEdicoes = tela->isVisible() && tela->relacionamento().temAlteracoes(Ex::Atual);
        });
        QTest::keyClick(tela->focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(caixas.textos, QStringList{QStringLiteral(
                                     "Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?")});
        EXPECT_EQ(caixas.ficaram, 1);
    }
    EXPECT_TRUE(abertaComEdicoes);
    EXPECT_FALSE(tela->isVisible());
    EXPECT_EQ(codigoNoBanco(ficha), escolhido);
}

// In every tab a save the database refuses shows the database's reason, saves nothing and keeps
// the edits and the screen; leaving the tab with Yes to the question stays on it too.
TEST_F(Relacionar, AFailedSaveInEveryTabKeepsTheEdits)
{
    prepara();
    executa(exercisePath(), recusaGravacoes());
    // The next exercise's revenue records get their revenue-table rows too.
    QStringList receitasSeguinte = recusaGravacoes();
    for (const char* codre :
         {"1112.50.0.1.00", "1112.50.0.1.01", "1711.51.1.1.00", "1719.99.0.1.00"})
        receitasSeguinte << QStringLiteral("INSERT INTO RECTAB (DB, CODRE, NOMRE, TIPO) VALUES "
                                           "(1, '%1', 'RECEITA %1', 'A')")
                                .arg(QLatin1String(codre));
    executa(proximoExercicio(), receitasSeguinte);
    const struct
    {
        ModoRelacionamento modo;
        Ex exercicio;
        const char* consulta;
    } abas[] = {
        {ModoRelacionamento::Receita, Ex::Atual,
         "SELECT CONTA_VIZID_2016 FROM RECDIS ORDER BY FICHA"},
        {ModoRelacionamento::Receita, Ex::Seguinte,
         "SELECT CONTA_VIZID_2016 FROM RECDIS ORDER BY FICHA"},
        {ModoRelacionamento::Despesa, Ex::Atual,
         "SELECT CONTA_VIZID_2016 FROM TABCATEC ORDER BY CATEC"},
        {ModoRelacionamento::Despesa, Ex::Seguinte,
         "SELECT CONTA_VIZID_2016 FROM TABCATEC ORDER BY CATEC"},
    };
    for (const auto& a : abas) {
        const std::string caso = std::to_string(static_cast<int>(a.modo)) + "/" +
                                 std::to_string(static_cast<int>(a.exercicio));
        fb::Connection& banco =
            a.exercicio == Ex::Atual ? static_cast<fb::Connection&>(dm->Conexao) : dm->ConexaoSeg;
        ui::ScopedRecordingDialogs dialogos;
        auto tela = visivel(a.modo);
        if (a.exercicio == Ex::Seguinte) {
            QTabWidget* abasExercicio =
                a.modo == ModoRelacionamento::Receita ? tela->RzPageControlR : tela->RzPageControlD;
            QTabBar* barra = abasExercicio->tabBar();
            QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(1).center());
            ASSERT_EQ(tela->exercicioAtivo(), Ex::Seguinte) << caso;
        }
        QTableView& grade = *tela->grade(a.exercicio);
        ASSERT_GT(grade.model()->rowCount(), 0) << caso;
        const QStringList antes = coluna(banco, QString::fromLatin1(a.consulta));
        escolheOutroCodigo(codigoAtual(grade), false);
        QTest::keyClick(&grade, Qt::Key_F2);
        const QString escolhido = codigoAtual(grade);
        ASSERT_TRUE(tela->relacionamento().temAlteracoes(a.exercicio)) << caso;

        QTest::mouseClick(tela->btnOK, Qt::LeftButton);
        ASSERT_EQ(dialogos->messages.size(), 1u) << caso; // the reason, no success box
        EXPECT_TRUE(mostrouRecusa(dialogos->messages)) << caso;
        EXPECT_TRUE(tela->isVisible()) << caso;
        EXPECT_TRUE(tela->relacionamento().temAlteracoes(a.exercicio)) << caso;
        EXPECT_EQ(codigoAtual(grade), escolhido) << caso;
        EXPECT_EQ(coluna(banco, QString::fromLatin1(a.consulta)), antes) << caso;

        // Yes on leaving the tab: the save fails again and the screen stays on the tab.
        dialogos->messages.clear();
        dialogos->answers = {ui::Yes};
        QTabWidget* abasExercicio =
            a.modo == ModoRelacionamento::Receita ? tela->RzPageControlR : tela->RzPageControlD;
        QTabBar* barra = abasExercicio->tabBar();
        const int outra = a.exercicio == Ex::Atual ? 1 : 0;
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(outra).center());
        EXPECT_TRUE(perguntou(dialogos->messages)) << caso;
        EXPECT_TRUE(mostrouRecusa(dialogos->messages)) << caso;
        EXPECT_EQ(tela->exercicioAtivo(), a.exercicio) << caso;
        EXPECT_TRUE(tela->relacionamento().temAlteracoes(a.exercicio)) << caso;
        EXPECT_EQ(codigoAtual(grade), escolhido) << caso;
        EXPECT_EQ(coluna(banco, QString::fromLatin1(a.consulta)), antes) << caso;

        dialogos->answers = {ui::No};
        tela->close();
        EXPECT_FALSE(tela->isVisible()) << caso;
    }
}

// The screen opens with its grid taking the keys; after the automatic relation's boxes, Enter
// runs nothing again.
TEST_F(Relacionar, TheGridTakesTheKeysAndEnterRunsNoButton)
{
    prepara();
    for (ModoRelacionamento modo : {ModoRelacionamento::Receita, ModoRelacionamento::Despesa}) {
        ui::ScopedRecordingDialogs dialogos;
        auto tela = visivel(modo);
        QTableView& grade = *tela->grade(Ex::Atual);
        ASSERT_EQ(QApplication::focusWidget(), &grade);
        ASSERT_GT(grade.model()->rowCount(), 2);
        EXPECT_EQ(grade.currentIndex().row(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(grade.currentIndex().row(), 1);
        int aberturas = 0;
        escolheOutroCodigo(codigoAtual(grade), false, &aberturas);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        EXPECT_EQ(aberturas, 1);

        QTest::mouseClick(tela->BitRelacionar, Qt::LeftButton);
        ASSERT_FALSE(dialogos->messages.empty());
        EXPECT_EQ(dialogos->messages.back().text,
                  QStringLiteral("Relacionamento Automático Executado com Sucesso!"));
        const size_t mostradas = dialogos->messages.size();
        // The keys go back to the grid once the screen is active again (the wait window took
        // the activation for a while).
        EXPECT_EQ(tela->focusWidget(), &grade);
        tela->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(tela.get()));
        ASSERT_EQ(QApplication::focusWidget(), &grade);
        for (QWidget* alvo : {QApplication::focusWidget(), static_cast<QWidget*>(tela.get())}) {
            QTest::keyClick(alvo, Qt::Key_Return);
            QTest::keyClick(alvo, Qt::Key_Enter, Qt::KeypadModifier);
        }
        EXPECT_EQ(dialogos->messages.size(), mostradas);
        EXPECT_TRUE(tela->isVisible());
        // Reached by Tab, the button takes Enter itself.
        ASSERT_TRUE(tabAte(*tela, tela->BitRelacionar));
        QTest::keyClick(tela->BitRelacionar, Qt::Key_Return);
        ASSERT_GT(dialogos->messages.size(), mostradas);
        EXPECT_EQ(dialogos->messages.back().text,
                  QStringLiteral("Relacionamento Automático Executado com Sucesso!"));
        dialogos->answers = {ui::No};
        tela->close();
    }
}

// Tab and Shift+Tab leave the grid of each exercise for the screen's other controls; F2 and
// Enter keep what they do there (the test above). Left and Right keep the keys on the exercises'
// bar.
TEST_F(Relacionar, TabAndShiftTabLeaveEveryGrid)
{
    prepara();
    for (ModoRelacionamento modo : {ModoRelacionamento::Receita, ModoRelacionamento::Despesa}) {
        SCOPED_TRACE(static_cast<int>(modo));
        ui::ScopedRecordingDialogs dialogos;
        auto tela = visivel(modo);
        for (Ex exercicio : {Ex::Atual, Ex::Seguinte}) {
            QTabWidget& abas =
                modo == ModoRelacionamento::Receita ? *tela->RzPageControlR : *tela->RzPageControlD;
            const int aba = exercicio == Ex::Seguinte ? 1 : 0;
            if (!abas.isTabVisible(aba))
                continue;
            abas.setCurrentIndex(aba);
            QTableView& grade = *tela->grade(exercicio);
            grade.setFocus();
            std::vector<QWidget*> paradas;
            confereRodadas(*tela, &paradas);
            // The buttons are made in one order and stand in another: Tab goes where they stand.
            confereOrdemDeLeitura(*tela);
            EXPECT_EQ(std::count(paradas.begin(), paradas.end(), &grade), 1);
            EXPECT_EQ(std::count(paradas.begin(), paradas.end(), tela->btnOK), 1);
            grade.setFocus();
            EXPECT_NE(tab(*tela), &grade);
            grade.setFocus();
            EXPECT_NE(tab(*tela, true), &grade);
        }
        // On the exercises' bar Left and Right switch the exercise and leave the keys on the bar
        // for the next switch.
        QTabWidget& abas =
            modo == ModoRelacionamento::Receita ? *tela->RzPageControlR : *tela->RzPageControlD;
        ASSERT_TRUE(abas.isTabVisible(1));
        abas.setCurrentIndex(0);
        QTabBar* barra = abas.tabBar();
        ASSERT_TRUE(tabAte(*tela, barra));
        const struct
        {
            Qt::Key tecla;
            Ex exercicio;
        } passos[] = {{Qt::Key_Right, Ex::Seguinte}, {Qt::Key_Left, Ex::Atual}};
        for (const auto& passo : passos) {
            QTest::keyClick(foco(*tela), passo.tecla);
            EXPECT_EQ(tela->exercicioAtivo(), passo.exercicio);
            EXPECT_EQ(foco(*tela), barra);
        }
        dialogos->answers = {ui::No};
        tela->close();
    }
}

// Every heading fits its column and the codes do not wrap; what still does not fit (a long
// description) shows whole in its tooltip, as the headings do.
TEST_F(Relacionar, ColumnsAreSizedForTheirTexts)
{
    prepara();
    for (ModoRelacionamento modo : {ModoRelacionamento::Receita, ModoRelacionamento::Despesa}) {
        ui::ScopedRecordingDialogs dialogos;
        auto tela = visivel(modo);
        tela->resize(1024, 640);
        QTableView& grade = *tela->grade(Ex::Atual);
        const QAbstractItemModel& m = *grade.model();
        QHeaderView& cabecalho = *grade.horizontalHeader();
        EXPECT_FALSE(grade.wordWrap());
        EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código VIZID [F2]"));
        QFont negrito = grade.font();
        negrito.setBold(true);
        const QFontMetrics medida(negrito);
        for (int c = 0; c < m.columnCount(); ++c) {
            if (grade.isColumnHidden(c))
                continue;
            const QString titulo = m.headerData(c, Qt::Horizontal).toString();
            EXPECT_GE(cabecalho.sectionSize(c), cabecalho.sectionSizeHint(c))
                << titulo.toStdString();
            // The codes (every column but the description) show whole, also in bold.
            if (titulo == QStringLiteral("DESCRIÇÃO"))
                continue;
            for (int r = 0; r < m.rowCount(); ++r)
                EXPECT_LT(medida.horizontalAdvance(m.index(r, c).data().toString()),
                          cabecalho.sectionSize(c))
                    << titulo.toStdString() << " " << m.index(r, c).data().toString().toStdString();
        }
        // A description cut by a narrow column shows whole in its tooltip.
        int ultima = -1;
        for (int c = 0; c < m.columnCount(); ++c)
            if (!grade.isColumnHidden(c))
                ultima = c;
        ASSERT_GE(ultima, 0);
        cabecalho.setStretchLastSection(false);
        grade.setColumnWidth(ultima, 40);
        EXPECT_EQ(dicaDaCelula(grade, m.index(0, ultima)), m.index(0, ultima).data().toString());
        dialogos->answers = {ui::No};
        tela->close();
    }
}

// Tab from the grid to "Salvar" and an Enter key save the code chosen with F2, as a click does;
// the keys go back to the grid after.
TEST_F(Relacionar, EnterOnSalvarReachedByTabSaves)
{
    prepara();
    for (const TeclaEnter& tecla : kTeclasEnter) {
        SCOPED_TRACE(tecla.nome);
        ui::ScopedRecordingDialogs dialogos;
        auto tela = visivel(ModoRelacionamento::Receita);
        QTableView& grade = *tela->DBGridR_BIM;
        ASSERT_EQ(foco(*tela), &grade);
        const int ficha = grade.model()->index(grade.currentIndex().row(), 1).data().toInt();
        escolheOutroCodigo(codigoAtual(grade), false);
        QTest::keyClick(&grade, Qt::Key_F2);
        const QString escolhido = codigoAtual(grade);
        ASSERT_NE(codigoNoBanco(ficha), escolhido);
        ASSERT_TRUE(tabAte(*tela, tela->btnOK));
        enter(*tela, tecla);
        EXPECT_EQ(codigoNoBanco(ficha), escolhido);
        EXPECT_FALSE(tela->relacionamento().temAlteracoes(Ex::Atual));
        EXPECT_EQ(foco(*tela), &grade);
        tela->close();
        EXPECT_FALSE(tela->isVisible());
    }
}
