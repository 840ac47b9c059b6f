/*
 * Checks the integrity report against an embedded Firebird database that starts with tables and
 * columns added to the sample schema. A test seeds rows through executa, obtains the checking
 * object from cria, runs the report and compares the returned list of lines in full, so order,
 * spacing and blank entries all count. Findings and near misses are seeded together, which shows
 * both what is listed and what is left out. Several tests then ask outrasConexoes for zero, since
 * the report has to close its connections after success and after an exception. A separate table
 * test covers the number masks that the report's amounts depend on.
 */
#include "VerificacaoFixture.h"

#include "verification/RelatorioIntegridade.h"

#include <gtest/gtest.h>

namespace {

// Separates lines inside a single list entry: the finding on an excessive liquidated value is one
// string with carriage returns in it, not several entries.
const QChar CR(13);

// Structure of the production database that the report reads and the sample schema lacks, and
// a stored procedure that gives the situation rows of table SITUACAO_TESTE.
const std::initializer_list<const char*> kEstrutura = {
    "ALTER TABLE EXTRA ADD EXTRA_ANT INTEGER",
    "ALTER TABLE DESPES ADD VAPAG NUMERIC(15,2) DEFAULT 0",
    "ALTER TABLE DESPES ADD ANULA NUMERIC(15,2) DEFAULT 0",
    "ALTER TABLE DESPES ADD PK_DESPES INTEGER",
    "ALTER TABLE DESPES ADD FK_DESDIS INTEGER",
    "ALTER TABLE VIEWLIQ ADD FK_DESPES INTEGER",
    "ALTER TABLE RECEIT ADD NLANC INTEGER",
    "CREATE TABLE ORDPAG (ORDPG INTEGER, ORDPGSEQ INTEGER, DB INTEGER, EMPRESA INTEGER, COMP "
    "VARCHAR(1))",
    "CREATE TABLE SUBORD (ORDPG INTEGER, DB INTEGER)",
    "CREATE TABLE RECORC (FICHA INTEGER, DB INTEGER, CODRE VARCHAR(25), CONTR_VARIACAO "
    "VARCHAR(1), FONINDUSO INTEGER, FONGRUPO VARCHAR(3), FONCODIGO VARCHAR(4), FONRO BIGINT, "
    "VINGRUPO VARCHAR(3), VINCODIGO VARCHAR(4))",
    "CREATE TABLE DESORC (FICHA INTEGER, DB INTEGER, FONINDUSO INTEGER, FONGRUPO VARCHAR(3), "
    "FONCODIGO VARCHAR(4), FONRO BIGINT, VINGRUPO VARCHAR(3), VINCODIGO VARCHAR(4))",
    "CREATE TABLE DESSUB (PK_DESSUB INTEGER, DB INTEGER, FK_VIEWLIQ INTEGER, NUMSUB INTEGER, "
    "DESCO NUMERIC(15,2))",
    "CREATE TABLE DESCSUB (FK_DESSUB INTEGER)",
    "CREATE TABLE SITUACAO_TESTE (PKEMP INTEGER, NEMPG INTEGER, TPEM VARCHAR(2), FICHA INTEGER, "
    "DB INTEGER, VADEM NUMERIC(15,2), VALIQ NUMERIC(15,2), VAPAG NUMERIC(15,2))",
    "CREATE PROCEDURE CALCULA_SITUACAO (DATA DATE) RETURNS (PKEMP INTEGER, NEMPG INTEGER, TPEM "
    "VARCHAR(2), FICHA INTEGER, DB INTEGER, VADEM NUMERIC(15,2), VALIQ NUMERIC(15,2), VAPAG "
    "NUMERIC(15,2)) AS BEGIN FOR SELECT PKEMP, NEMPG, TPEM, FICHA, DB, VADEM, VALIQ, VAPAG FROM "
    "SITUACAO_TESTE INTO PKEMP, NEMPG, TPEM, FICHA, DB, VADEM, VALIQ, VAPAG DO SUSPEND; END",
    // A small exercise: the sample forms, commitments and revenues are left out.
    "DELETE FROM DESPES",
    "DELETE FROM DESDIS",
    "DELETE FROM RECEIT",
};

// googletest builds a new fixture object for each test, so the structure statements run each time.
// They need a database that lacks these columns and tables, because adding them twice would fail.
class RelatorioIntegridadeTest : public VerificacaoTest
{
protected:
    void SetUp() override
    {
        // The base step goes first, as kEstrutura alters and empties tables, such as DESPES, that
        // must already exist.
        VerificacaoTest::SetUp();
        // Order inside the list matters: SITUACAO_TESTE is created before the procedure whose body
        // selects from it.
        executa(kEstrutura);
    }
};

// Starts CORR_EXTRA at a non-null value, so that the null read back at the end can only come from
// the report's run.
TEST_F(RelatorioIntegridadeTest, ACleanDatabaseGivesNoLineAndClosesTheConnections)
{
    executa({"UPDATE CADCLI SET CORR_EXTRA = 'X'"});
    TVerificacoesCadastro& v = cria();
    EXPECT_TRUE(integridade::VERIFICACOES_COM_ERRO(v).isEmpty());
    // Counted before the test opens a connection of its own below, so that one cannot enter the
    // result.
    EXPECT_EQ(outrasConexoes(), 0);
    // No previous exercise's database: the correction cleared its status without a line.
    fb::Connection conexao(testsupport::embedded(exercisePath()));
    conexao.open();
    fb::Statement st(conexao, QStringLiteral("SELECT CORR_EXTRA FROM CADCLI"));
    // An ASSERT, because reading value(0) makes sense only after a row was fetched.
    ASSERT_TRUE(st.fetch());
    EXPECT_TRUE(st.value(0).isNull());
}

// Seeds at least one row for each finding and, for some, a neighbour that must stay unlisted, then
// compares the whole report.
TEST_F(RelatorioIntegridadeTest, ListsEveryFindingUnderItsHeading)
{
    // Receipt 7 on 31.12.2025 is accepted and receipt 8 a day later is listed, which fixes the end
    // of the exercise. Commitment 43 gives two findings: its date is in 2024, and its type EX
    // clashes with form 10, whose EXTRA is 'N'. Order 66 has a SUBORD row and is left out, while
    // 55 has none. Parcel 4 has a DESCSUB row and is left out, while parcel 2 is reported with
    // 12,50.
    executa({"INSERT INTO DESDIS (PK_DESDIS, DB, FICHA, EMPRESA, EXTRA, SATUA) VALUES (9010, 1, "
             "10, 1, 'N', -1234.5)",
             "INSERT INTO SITUACAO_TESTE VALUES (42, 42, 'OR', 10, 1, 100, 150, 0)",
             "INSERT INTO RECEIT (PK_RECEIT, DB, FICHA, NLANC, DTLAN) VALUES (9007, 1, 1, 7, "
             "'31.12.2025')",
             "INSERT INTO RECEIT (PK_RECEIT, DB, FICHA, NLANC, DTLAN) VALUES (9008, 1, 1, 8, "
             "'01.01.2026')",
             "INSERT INTO DESPES (PKEMP, PK_DESPES, FK_DESDIS, DB, FICHA, NEMPG, TPEM, DATAE, "
             "VADEM) VALUES (9043, 9043, 9010, 1, 10, 43, 'EX', '15.03.2024', 1234567.8)",
             "INSERT INTO ORDPAG VALUES (5, 55, 1, 1, 'S')",
             "INSERT INTO ORDPAG VALUES (6, 66, 1, 1, 'S')", "INSERT INTO SUBORD VALUES (6, 1)",
             "INSERT INTO VIEWLIQ (PK_VIEWLIQ, DB, PKEMP, NUMSUB, FK_DESPES) VALUES (9001, 1, "
             "9043, 3, 9043)",
             "INSERT INTO DESSUB VALUES (1, 1, 9001, 2, 12.5)",
             "INSERT INTO DESSUB VALUES (2, 1, 9001, 4, 7)", "INSERT INTO DESCSUB VALUES (2)"});
    // This banner appears four times in the list, opening and closing both the negative balance
    // notice and the block on withholdings.
    const QString urgente =
        QStringLiteral("  ********************    URGENTE ***************************");
    // For commitment 42 the row holds 100 committed, 150 liquidated and 0 paid: 100 - 0 = 100 to
    // pay, 150 - 0 = 150 processed, and 100 - 150 = -50 not processed. As 150 exceeds 100, the
    // same row also yields the next finding. Empty strings are real entries of the report, so
    // adding or dropping a separator fails the comparison.
    const QStringList esperado = {
        urgente,
        QStringLiteral("  As seguintes fichas de despesa estão com SALDOS DE DOTAÇÃO NEGATIVOS!!!"),
        QStringLiteral("  Providencie a correção da dotação através de decretos de suplementação "
                       "ou com anulação de empenhos!!!"),
        QStringLiteral("  Esse erro só ocorre em casos que o banco de dados esta com problemas "
                       "estruturais e com triggers de verificação de saldos desligadas ou com mal "
                       "funcionamento!!!"),
        QStringLiteral("  O banco deve ser enviado ao suporte técnico ou Representação para "
                       "correção e inspeção para verificar possível correção do problema!!!"),
        QStringLiteral("  Após corrigir os saldos o script 8943 deve ser executado novamente até "
                       "que o banco possa ser enviado para correção !!!"),
        urgente,
        QStringLiteral("Ficha n.º 10 --- Entidade: 1 --SALDO DE DOTAÇÃO -1.234,500"),
        QStringLiteral("Inconsistência encontrada com o valor a pagar dos seguintes empenhos! "
                       "Tire a situação do empenho e verifique a possível solução!"),
        QStringLiteral("EMPENHO:42 A PAGAR:100,00 A PAGAR PROCESSADO:150,00 A PAGAR NÃO "
                       "PROCESSADO: -50,00"),
        QStringLiteral("Inconsistência encontrada com o valor Liquidado maior que o empenhado dos "
                       "seguintes empenhos! Tire a situação do empenho e verifique a possível "
                       "solução!"),
        QStringLiteral("ENTIDADE:1->   EMPENHO:000042/OR") + CR +
            QStringLiteral("     EMPENHADO:100,00") + CR + QStringLiteral("     LIQUIDADO:150,00") +
            CR + CR,
        QStringLiteral("Receita Numero 8 no dia 01/01/2026! Não podem haver receitas efetuadas "
                       "fora do exercício! Altere a data ou zere a receita!"),
        QString(),
        QStringLiteral("ERRO:EXISTEM EMPENHOS COM DATA FORA DO EXERCÍCIO!"),
        QStringLiteral("SOLUÇÃO: Altere a data dos empenhos abaixo para o data correta ou zere o "
                       "valor do empenho!"),
        QStringLiteral("Empenho Numero 43-EX no valor de 1.234.567,80 !"),
        QString(),
        QString(),
        QString(),
        QString(),
        QStringLiteral("Os seguintes empenhos estão classificadas com fichas Orçamentárias e com "
                       "o Tipo do Empenho Extra-Orçamentário!!! "),
        QStringLiteral("Entre na tela de empenho e efetue a alteração ou reincorpore!!! "),
        QStringLiteral("Empenho n.º 43 - Entidade: 1"),
        QStringLiteral(
            "As seguintes Ordens de Pagamento estão pagas e não constam os empenhos!!! "),
        QStringLiteral("Entre na Ordem de Pagamento (tecla F10) e efetue a correção!!! "),
        QStringLiteral("Ordem de Pagamento n.º 55 - Entidade: 1"),
        QString(),
        urgente,
        QStringLiteral("      As Liquidações e Parcelas listadas abaixo apresentam divergências "
                       "nas retenções "),
        QStringLiteral("  a princípio informadas na liquidação e que NÃO foram transportadas para "
                       "a Parcela. "),
        QStringLiteral("  Favor revisar as mesmas e fazer os ajustes na(s) Parcela(s) incluindo "
                       "a(s) retenção(ões) "),
        QStringLiteral("  necessária(s). Essa divergência afeta a Ordem de Pagamento, Baixa "
                       "Empenho e Borderô também."),
        QStringLiteral("  - Entidade: 1 Liquidação EX 43/3 Parc. 2, valor descontos não "
                       "encontrados na parcela R$ 12,50 "),
        urgente,
    };
    EXPECT_EQ(integridade::VERIFICACOES_COM_ERRO(cria()), esperado);
    EXPECT_EQ(outrasConexoes(), 0);
}

// Compares the forms of DESDIS with DESORC and those of RECDIS with RECORC, which the report does
// here for state RR in 2018 but not in 2017.
TEST_F(RelatorioIntegridadeTest, RoraimaListsTheFormsThatDifferFromTheBudget)
{
    // Form 20 differs in FONRO alone (1 against 2), its VINGRUPO being equal, so one field is
    // named. Form 30 differs in both VINGRUPO and VINCODIGO, so two names share one line, joined
    // by a comma. Columns left null on both sides are not reported as differences.
    executa({"INSERT INTO DESDIS (DB, FICHA, EMPRESA, EXTRA, FONRO, VINGRUPO) VALUES (1, 20, 1, "
             "'N', 1, '100')",
             "INSERT INTO DESORC (FICHA, DB, FONRO, VINGRUPO) VALUES (20, 1, 2, '100')",
             "INSERT INTO RECDIS (DB, FICHA, EMPRESA, EXTRA, VINGRUPO, VINCODIGO) VALUES (1, 30, "
             "1, 'N', '100', '0001')",
             "INSERT INTO RECORC (FICHA, DB, VINGRUPO, VINCODIGO) VALUES (30, 1, '200', "
             "'0002')"});
    TVerificacoesCadastro& v = cria();
    // The state and year are set on the object before the call, because the report reads them from
    // it.
    v.UF = QStringLiteral("RR");
    v.Mexer = QStringLiteral("2018");
    const QStringList esperado = {
        QStringLiteral("As seguintes Fichas da Despesa estão com informações divergentes no "
                       "módulo contas e no módulo orçamento:"),
        QStringLiteral("Ficha 20: \"Detalhamento\" da Fonte de Recurso (FONRO)."),
        QString(),
        QStringLiteral("As seguintes Fichas da Receita estão com informações divergentes no "
                       "módulo contas e no módulo orçamento:"),
        QStringLiteral("Ficha 30: \"Grupo\" do Código de Aplicação, \"Código\" do Código de "
                       "Aplicação."),
    };
    EXPECT_EQ(integridade::VERIFICACOES_COM_ERRO(v), esperado);
    // Only the year changes; the rows and the object stay the same. The empty result therefore
    // comes from the year, and the object must also work for a second run.
    v.Mexer = QStringLiteral("2017");
    EXPECT_TRUE(integridade::VERIFICACOES_COM_ERRO(v).isEmpty());
}

// Mexer is text, so a value such as "20x5" fails only once the report runs. The type of the
// exception is left open; what counts is that it is not swallowed and that no connection stays
// open behind it.
TEST_F(RelatorioIntegridadeTest, AYearThatIsNotANumberReachesTheCallerWithTheConnectionsClosed)
{
    TVerificacoesCadastro& v = cria();
    v.Mexer = QStringLiteral("20x5");
    EXPECT_ANY_THROW(integridade::VERIFICACOES_COM_ERRO(v));
    EXPECT_EQ(outrasConexoes(), 0);
}

// One row of the mask table: the number, the mask and the exact text wanted. The texts are plain
// ASCII, so reading them as Latin-1 loses nothing.
struct CasoMascara
{
    double valor;
    const char* mascara;
    const char* texto;
};

// In a mask the dot marks the decimals and the comma asks for grouping, while the output swaps the
// two signs: 1234567.8 with "#,0.00" becomes 1.234.567,80.
TEST(FormataMascara, WritesTheBrazilianSeparatorsOfEachMask)
{
    // In "#.0,00" the dot comes first and three zeros follow it, hence three decimals: -1.234,500.
    // The value -0.001 rounds to zero and loses its minus sign. A run of zeros pads 42 to six
    // digits but does not cut 1234567. Rounding 999999.999 carries into a new group and gives
    // 1.000.000,00.
    const CasoMascara casos[] = {
        {-1234.5, "#.0,00", "-1.234,500"}, {1234567.8, "#,0.00", "1.234.567,80"},
        {0.5, "#,##0.00", "0,50"},         {-0.001, "#,##0.00", "0,00"},
        {42, "000000", "000042"},          {1234567, "000000", "1234567"},
        {12.5, "0.00", "12,50"},           {999999.999, "#,##0.00", "1.000.000,00"},
    };
    for (const CasoMascara& c : casos)
        EXPECT_EQ(integridade::formataMascara(c.valor, QString::fromLatin1(c.mascara)),
                  QString::fromLatin1(c.texto))
            << c.valor << " " << c.mascara;
    // A null value, as a database column may give, is written as zero and not as an empty text.
    EXPECT_EQ(integridade::formataMascara(QVariant(), QStringLiteral("#,##0.00")),
              QStringLiteral("0,00"));
}

} // namespace

// Runs the report through the object's member function instead of the free function the other
// tests call.
TEST_F(RelatorioIntegridadeTest, TheObjectsReportUsesItsOwnPreviousExerciseConnection)
{
    executa({"UPDATE CADCLI SET CORR_EXTRA = 'X'"});
    TVerificacoesCadastro& v = cria();
    // The path names no existing database, so opening reports false instead of throwing, and the
    // report that follows must still finish, without a line.
    EXPECT_FALSE(v.OpenPreviousDatabase(QStringLiteral("/nao/existe/TALV2024.FDB")));
    EXPECT_TRUE(v.VERIFICACOES_COM_ERRO().isEmpty());
    EXPECT_EQ(outrasConexoes(), 0);
}
