// The account relation screen over the generation fixture: the code colours, the pending-edits
// question, a relation saved on the screen as the next generation declares it, and the main
// window's entries.

#include "vizid/GeracaoFixture.h"

#include "app/UFLista.h"
#include "app/UPrincipalVIZID.h"
#include "app/URelacionar.h"
#include "app/frame/UfrmAguardeVista.h"
#include "platform/db/Statement.h"
#include "vizid/ListaCodigos.h"

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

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
    const struct
    {
        int ficha;
        bool vermelho;
    } casos[] = {{1, false}, {3, false}, {6, true}, {7, true}};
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
        // Other columns alternate by the dataset's row; the tooltip shows the whole text.
        EXPECT_EQ(fundo(grade, linha, 3), alternadas[linha % 2]) << c.ficha;
        EXPECT_EQ(grade.model()->index(linha, 3).data(Qt::ToolTipRole),
                  grade.model()->index(linha, 3).data(Qt::DisplayRole));
    }
    // The current exercise shows the code through its mask, the tooltip as stored.
    const QModelIndex codigo = grade.model()->index(linhaDaFicha(grade, 7), 0);
    EXPECT_EQ(codigo.data(Qt::DisplayRole).toString(), QStringLiteral("9999.99.9.9"));
    EXPECT_EQ(codigo.data(Qt::ToolTipRole).toString(), QStringLiteral("99999999"));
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
    EXPECT_EQ(grade.model()->index(linha, 0).data(Qt::ToolTipRole).toString(),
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
