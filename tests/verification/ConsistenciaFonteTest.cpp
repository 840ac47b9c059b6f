/*
 * Runs the source consistency report against an exercise database and checks both the lines it
 * returns and the values it writes. The fixture removes the sample forms and adds code rows; each
 * test then inserts its own forms, sets state and year on the object from cria() where they
 * matter, and calls VERIFICACOES_DESCON_DETALHE. The report fills missing source parts between an
 * extra form and the forms linked to it, and lists what is empty or in disagreement. Values are
 * read back through a separate connection, so only committed changes are seen.
 */
#include "VerificacaoFixture.h"

#include "verification/ConsistenciaFonte.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// A small exercise: the sample forms are left out; code rows of their own.
class ConsistenciaFonteTest : public VerificacaoTest
{
protected:
    // With the sample forms gone, a report holds only what the test inserted, which lets the tests
    // compare whole lists. The codes added here (991, 9901, 9, 99001 and 9990000) are the ones
    // that the macros and inserts below use for a complete form. Group 991 goes in before the
    // VINCODIGO row that names it.
    void SetUp() override
    {
        VerificacaoTest::SetUp();
        executa({"DELETE FROM RECDIS", "DELETE FROM DESDIS", "DELETE FROM EXTRA",
                 "DELETE FROM DESCON_DETALHE",
                 "INSERT INTO VINGRUPO (DB, VINGRUPO) VALUES (1, '991')",
                 "INSERT INTO VINCODIGO (DB, VINGRUPO, VINCODIGO) VALUES (1, '991', '9901')",
                 "INSERT INTO FONINDUSO (DB, FONINDUSO) VALUES (1, '9')",
                 "INSERT INTO FONGRUPO (DB, FONGRUPO) VALUES (1, '991')",
                 "INSERT INTO FONCODIGO (DB, FONCODIGO) VALUES (1, '9901')",
                 "INSERT INTO FONRO (DB, FONRO) VALUES (1, 99001)",
                 "INSERT INTO FONTE_STN (DB, FONTE_STN) VALUES (1, '9990000')"});
    }

    // Returns the first column of the first row. Without a row the result is an invalid QVariant,
    // which also answers isNull() with true. The connection lasts for this one read, so it is gone
    // before a later report or connection count.
    QVariant le(const QString& sql)
    {
        fb::Connection conexao(testsupport::embedded(exercisePath()));
        conexao.open();
        fb::Statement st(conexao, sql);
        return st.fetch() ? st.value(0) : QVariant();
    }
};

// An extra form with every code, and a form linked to it that agrees.
#define EXTRA_COMPLETA(pk, n)                                                                      \
    "INSERT INTO EXTRA (PK_EXTRA, DB, EMPRESA, EXTRA, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, "     \
    "FONRO, VINGRUPO, VINCODIGO, FONTE_STN) VALUES (" pk ", 1, 1, " n ", '218810101', 9, '991', "  \
    "'9901', 99001, '991', '9901', '9990000')"

// An extra form without source parts.
#define EXTRA_SEM_PARTES(pk, n)                                                                    \
    "INSERT INTO EXTRA (PK_EXTRA, DB, EMPRESA, EXTRA, BALCO, VINGRUPO, VINCODIGO, FONTE_STN) "     \
    "VALUES (" pk ", 1, 1, " n ", '218810101', '991', '9901', '9990000')"

// An extra-budget revenue or expense form linked to an extra form, with its source parts.
#define RECEITA(ficha, extra, iduso, grupo, codigo, fonro)                                         \
    "INSERT INTO RECDIS (DB, FICHA, EMPRESA, EXTRA, FICHA_EXTRA, FONINDUSO, FONGRUPO, "            \
    "FONCODIGO, FONRO, VINGRUPO, VINCODIGO, FONTE_STN) VALUES (1, " ficha ", 1, 'S', " extra       \
    ", " iduso ", " grupo ", " codigo ", " fonro ", '991', '9901', '9990000')"
// The arguments are string literals joined into the SQL text, so a text value brings its own
// quotes, as in "'991'", while a number or NULL goes without them. BALCO is the same account that
// the extra form macros use.
#define DESPESA(ficha, extra, iduso, grupo, codigo, fonro)                                         \
    "INSERT INTO DESDIS (DB, FICHA, EMPRESA, EXTRA, BALCO, FICHA_EXTRA, FONINDUSO, FONGRUPO, "     \
    "FONCODIGO, FONRO, VINGRUPO, VINCODIGO, FONTE_STN) VALUES (1, " ficha ", 1, 'S', "             \
    "'218810101', " extra ", " iduso ", " grupo ", " codigo ", " fonro ", '991', '9901', "         \
    "'9990000')"

// Covers fill, listing and hint in one run. Form 9100 completes extra 901 and so is not listed;
// 9200 is listed for its empty identifier, while 100 has the same gap and is not. Form 9300
// matches extra 902 in each part except FONTE_STN, which the last statement changes after both
// rows exist.
TEST_F(ConsistenciaFonteTest, FillsTheExtraFormsAndListsWithHints)
{
    executa({// Extra 901 lacks its parts; revenue form 9100 has them, a quote in its group.
             "INSERT INTO EXTRA (PK_EXTRA, DB, EMPRESA, EXTRA, BALCO, VINGRUPO, VINCODIGO, "
             "FONTE_STN) VALUES (90001, 1, 1, 901, '218810101', '991', '9901', '9990000')",
             "INSERT INTO RECDIS (DB, FICHA, EMPRESA, EXTRA, FICHA_EXTRA, FONINDUSO, FONGRUPO, "
             "FONCODIGO, VINGRUPO, VINCODIGO, FONTE_STN) VALUES (1, 9100, 1, 'S', 901, 9, '9''1', "
             "'9901', '991', '9901', '9990000')",
             // No use identifier: listed when numbered 9000 or above, not when 100.
             "INSERT INTO RECDIS (DB, FICHA, EMPRESA, EXTRA, FONGRUPO, FONCODIGO, VINGRUPO, "
             "VINCODIGO, FONTE_STN) VALUES (1, 9200, 1, 'S', '991', '9901', '991', '9901', "
             "'9990000')",
             "INSERT INTO RECDIS (DB, FICHA, EMPRESA, EXTRA, FONGRUPO, FONCODIGO, VINGRUPO, "
             "VINCODIGO, FONTE_STN) VALUES (1, 100, 1, 'S', '991', '9901', '991', '9901', "
             "'9990000')",
             // Expense form 9300 agrees with extra 902 but for the fonte STN.
             EXTRA_COMPLETA("90002", "902"),
             "INSERT INTO DESDIS (DB, FICHA, EMPRESA, EXTRA, BALCO, FICHA_EXTRA, FONINDUSO, "
             "FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, FONTE_STN) VALUES (1, 9300, 1, 'S', "
             "'218810101', 902, 9, '991', '9901', 99001, '991', '9901', '9990000')",
             "UPDATE EXTRA SET FONTE_STN = '9991000' WHERE EXTRA = 902"});
    // A heading is an entry of its own and each form follows as another, with the revenue block
    // before the expense block. The hint is not a separate entry: it is joined to the line of form
    // 9300 by CRLF and ends with another, so the list has four entries in all.
    const QStringList esperado = {
        QStringLiteral("As seguintes fichas de receita estão com a fonte iduso vazio !!!"),
        QStringLiteral("Ficha n.º 9200 --- Entidade: 1"),
        QStringLiteral("Existe(m) divergência(s) entre vínculo ou fonte de recurso para as "
                       "seguintes fichas de despesa !!!"),
        QStringLiteral("Ficha Desp. n.º 9300 --- Ficha Extra: 902 --- Entidade: 1  ") + CRLF +
            QStringLiteral("Solução Ficha Desp. n° 9300 - Verrifique, os dados do FONTE_STN da "
                           "Ficha e da Ficha Extra, os mesmo estão em desacordo. FONTE_STN Ficha: "
                           "9990000, Ficha Extra: 9991000") +
            CRLF,
    };
    EXPECT_EQ(consistenciafonte::VERIFICACOES_DESCON_DETALHE(cria()), esperado);
    // The report must have closed what it opened by the time it returns.
    EXPECT_EQ(outrasConexoes(), 0);
    // Committed: the extra form took the revenue form's parts, the quote included.
    EXPECT_EQ(le(QStringLiteral("SELECT FONINDUSO FROM EXTRA WHERE EXTRA = 901")).toInt(), 9);
    // The doubled quote in the insert is SQL escaping, so the stored group is 9'1. It has to
    // arrive in the extra form unchanged, which a value pasted unescaped into an UPDATE would not
    // do.
    EXPECT_EQ(le(QStringLiteral("SELECT FONGRUPO FROM EXTRA WHERE EXTRA = 901")).toString(),
              QStringLiteral("9'1"));
    EXPECT_EQ(le(QStringLiteral("SELECT FONCODIGO FROM EXTRA WHERE EXTRA = 901")).toString(),
              QStringLiteral("9901"));
    // Form 9100 has no FONRO either, so there is nothing to take and the column stays NULL.
    EXPECT_TRUE(le(QStringLiteral("SELECT FONRO FROM EXTRA WHERE EXTRA = 901")).isNull());
}

// The empty report shows that a gap filled during the run is listed neither as an empty part nor
// as a divergence in that same run.
TEST_F(ConsistenciaFonteTest, TheExpenseFormsFillTheirExtraFormsToo)
{
    executa({"INSERT INTO EXTRA (PK_EXTRA, DB, EMPRESA, EXTRA, BALCO, VINGRUPO, VINCODIGO, "
             "FONTE_STN) VALUES (90003, 1, 1, 903, '218810101', '991', '9901', '9990000')",
             "INSERT INTO DESDIS (DB, FICHA, EMPRESA, EXTRA, BALCO, FICHA_EXTRA, FONINDUSO, "
             "FONGRUPO, FONCODIGO, VINGRUPO, VINCODIGO, FONTE_STN) VALUES (1, 9300, 1, 'S', "
             "'218810101', 903, 9, '991', '9901', '991', '9901', '9990000')"});
    EXPECT_TRUE(consistenciafonte::VERIFICACOES_DESCON_DETALHE(cria()).isEmpty());
    EXPECT_EQ(le(QStringLiteral("SELECT FONGRUPO FROM EXTRA WHERE EXTRA = 903")).toString(),
              QStringLiteral("991"));
}

// The form is an ordinary one (EXTRA is 'N') with number 10, so this list is not limited to
// extra-budget forms. The code is stored as '001 ' with a blank at the end and still counts as
// 001.
TEST_F(ConsistenciaFonteTest, SaoPauloListsTheApplication001001)
{
    executa({"INSERT INTO RECDIS (DB, FICHA, EMPRESA, EXTRA, FONINDUSO, FONGRUPO, FONCODIGO, "
             "VINGRUPO, VINCODIGO, FONTE_STN) VALUES (1, 10, 1, 'N', 9, '991', '9901', '001', "
             "'001 ', '9990000')"});
    TVerificacoesCadastro& v = cria();
    EXPECT_TRUE(consistenciafonte::VERIFICACOES_DESCON_DETALHE(v).isEmpty());
    // The same object runs again with only the state changed, so the two new lines can come from
    // nothing but SP.
    v.UF = QStringLiteral("SP");
    EXPECT_EQ(consistenciafonte::VERIFICACOES_DESCON_DETALHE(v),
              (QStringList{QStringLiteral("As seguintes fichas de receita estão com a vínculo 001 "
                                          "001. Este vínculo é inválido para o AUDESP !!!"),
                           QStringLiteral("Ficha n.º 10 --- Entidade: 1")}));
}

// The two flags say which blocks of lines the report must contain for that state and year.
struct CasoAno
{
    const char* uf;
    const char* ano;
    bool stn;
    bool permanente;
};

// The data for both lists is present in each case, so only state and year decide what appears.
// Extra 905 has no FONTE_STN, and detail 3 of account 77 carries ISF 'P'. No form is linked to
// extra 905, so a run does not fill it and the same rows serve the next case.
TEST_F(ConsistenciaFonteTest, TheTreasurySourceAndPermanentListsFollowStateAndYear)
{
    executa({"INSERT INTO EXTRA (PK_EXTRA, DB, EMPRESA, EXTRA, BALCO, FONINDUSO, FONGRUPO, "
             "FONCODIGO, VINGRUPO, VINCODIGO) VALUES (90005, 1, 1, 905, '218810101', 9, '991', "
             "'9901', '991', '9901')",
             "INSERT INTO DESCON (PK_DESCON, DB, CONTA, EMPRESA) VALUES (9001, 1, '77', 1)",
             "INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, FK_DESCON, DB, CONTA, CONTADNUM, "
             "FONTE_STN, BALCO_TALV, ISF) VALUES (9001, 9001, 1, '77', '3', '9990000', '311410', "
             "'P')"});
    // The account row is inserted before the detail is pointed at it.
    executa({"INSERT INTO CONPLA_TCE (PK_CONPLA_TCE, DB, BALCO) VALUES (99001, 1, '999')",
             "UPDATE DESCON_DETALHE SET BALCO_TCE = '999' WHERE PK_DESCON_DETALHE = 9001"});
    const QStringList stn = {
        QStringLiteral("As seguintes Fichas Extras estão com a Fonte STN vazia!!! "),
        QStringLiteral("Extra n.º 905 --- Entidade: 1")};
    const QStringList permanente = {
        QStringLiteral("ERRO: Existe Detalhamento de Aplicação Financeira (Conta Bancária) ou sua "
                       "Conta Contábil com \"Identificador Superávit Financeiro\" igual a \"P\" "),
        QStringLiteral("A partir de 2023 não é mais permitido!"),
        QStringLiteral("Conta Bancária n.º 77 --- Detalhamento Número: 3")};
    // The cases sit on both sides of each limit. MG has no treasury source list in 2018 and has it
    // in 2019. The permanent list appears for PR in 2023 but not in 2022, and MG and MT do not get
    // it even in 2024.
    const CasoAno casos[] = {{"MG", "2018", false, false}, {"MG", "2019", true, false},
                             {"MG", "2024", true, false},  {"MT", "2024", true, false},
                             {"PR", "2022", true, false},  {"PR", "2023", true, true}};
    TVerificacoesCadastro& v = cria();
    for (const CasoAno& c : casos) {
        v.UF = QString::fromLatin1(c.uf);
        v.Mexer = QString::fromLatin1(c.ano);
        // Built in the order of the report: the treasury source block comes first, so PR in 2023
        // expects two entries followed by three.
        QStringList esperado;
        if (c.stn)
            esperado += stn;
        if (c.permanente)
            esperado += permanente;
        EXPECT_EQ(consistenciafonte::VERIFICACOES_DESCON_DETALHE(v), esperado)
            << c.uf << " " << c.ano;
    }
}

// The trigger refuses an update of EXTRA once FONCODIGO has a value. The updates of FONINDUSO and
// FONGRUPO leave the code NULL and pass; the one that sets the code raises the exception. This
// pins that the parts are saved one by one: a single transaction around all of them would leave
// the first two empty as well.
TEST_F(ConsistenciaFonteTest, AFailingFillEndsTheReportAndTheFillsAlreadyRunStay)
{
    executa({EXTRA_SEM_PARTES("90001", "901"),
             RECEITA("9100", "901", "9", "'991'", "'9901'", "NULL"),
             "CREATE EXCEPTION E_TESTE_EXTRA 'recusado'",
             "CREATE TRIGGER T_TESTE_EXTRA FOR EXTRA ACTIVE BEFORE UPDATE AS BEGIN IF "
             "(NEW.FONCODIGO IS NOT NULL) THEN EXCEPTION E_TESTE_EXTRA; END"});
    EXPECT_ANY_THROW(consistenciafonte::VERIFICACOES_DESCON_DETALHE(cria()));
    // The connection has to be released on the way out of the exception too.
    EXPECT_EQ(outrasConexoes(), 0);
    // The use identifier and the group were saved before the code was refused.
    EXPECT_EQ(le(QStringLiteral("SELECT FONINDUSO FROM EXTRA WHERE EXTRA = 901")).toInt(), 9);
    EXPECT_EQ(le(QStringLiteral("SELECT FONGRUPO FROM EXTRA WHERE EXTRA = 901")).toString(),
              QStringLiteral("991"));
    EXPECT_TRUE(le(QStringLiteral("SELECT FONCODIGO FROM EXTRA WHERE EXTRA = 901")).isNull());
}

// A value after the report: the query and its text (nullptr: NULL).
struct Valor
{
    const char* consulta;
    const char* esperado;
};

// The forms of one case, the state, and the values the fills leave.
struct CasoPreenchimento
{
    // Becomes part of the test name through the generator at the end of the suite, so it must be
    // unique and hold only letters, digits and underscores.
    const char* nome;
    const char* uf;
    std::vector<const char*> dados;
    std::vector<Valor> depois;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class PreenchimentoTest : public ConsistenciaFonteTest,
                          public testing::WithParamInterface<CasoPreenchimento>
{
};

TEST_P(PreenchimentoTest, LeavesTheValuesOfTheRowsRead)
{
    const CasoPreenchimento& caso = GetParam();
    {
        // The inner block closes this connection before the report opens its own work on the same
        // database.
        fb::Connection conexao(testsupport::embedded(exercisePath()));
        conexao.open();
        for (const char* sql : caso.dados)
            fb::Statement(conexao, QString::fromUtf8(sql)).execute();
    }
    TVerificacoesCadastro& v = cria();
    v.UF = QString::fromLatin1(caso.uf);
    // The returned lines are ignored on purpose here; these cases look only at what the fills
    // leave in the tables.
    consistenciafonte::VERIFICACOES_DESCON_DETALHE(v);
    for (const Valor& valor : caso.depois) {
        // Values compare as text, so a numeric column holding 9 matches "9". A nullptr expectation
        // needs its own branch because it means NULL, which is not the same as an empty text.
        const QVariant lido = le(QString::fromUtf8(valor.consulta));
        if (valor.esperado == nullptr)
            EXPECT_TRUE(lido.isNull()) << valor.consulta << ": " << lido.toString().toStdString();
        else
            EXPECT_EQ(lido.toString(), QString::fromUtf8(valor.esperado)) << valor.consulta;
    }
}

// The number is fixed, so a case that reads through this macro has to use extra form 901.
#define EXTRA_DE(coluna) "SELECT " coluna " FROM EXTRA WHERE EXTRA = 901"

// Parts normally flow from the linked form to the extra form, and only into gaps: an extra with 7
// and 9911 keeps both and takes just group 991. FONRO can also flow the other way, in RO or with
// HABIL_FONRO set to 'S', and then it overwrites: 55 on form 9401 becomes 99001. If the extra form
// has none, it takes the form's 55 instead. The parameter case uses UPDATE, so it relies on the
// HABIL_FONRO row being in the exercise already. The last case has the same forms without the
// parameter, and the form's FONRO stays NULL.
INSTANTIATE_TEST_SUITE_P(
    Casos, PreenchimentoTest,
    testing::Values(
        // The extra form takes each part that it lacks and its revenue form has.
        CasoPreenchimento{"DaFichaDeReceita",
                          "MG",
                          {EXTRA_SEM_PARTES("90001", "901"),
                           RECEITA("9100", "901", "9", "'991'", "'9901'", "99001")},
                          {{EXTRA_DE("FONINDUSO"), "9"},
                           {EXTRA_DE("FONGRUPO"), "991"},
                           {EXTRA_DE("FONCODIGO"), "9901"},
                           {EXTRA_DE("FONRO"), "99001"}}},
        // A blank text part counts as empty.
        CasoPreenchimento{
            "ParteEmBrancoContaComoVazia",
            "MG",
            {"INSERT INTO EXTRA (PK_EXTRA, DB, EMPRESA, EXTRA, BALCO, FONINDUSO, FONGRUPO, "
             "FONCODIGO, VINGRUPO, VINCODIGO, FONTE_STN) VALUES (90001, 1, 1, 901, '218810101', "
             "9, '   ', '', '991', '9901', '9990000')",
             RECEITA("9100", "901", "9", "'991'", "'9901'", "NULL")},
            {{EXTRA_DE("FONGRUPO"), "991"}, {EXTRA_DE("FONCODIGO"), "9901"}}},
        // A part the extra form already has stays, whatever its form holds.
        CasoPreenchimento{"ParteDaFichaExtraFica",
                          "MG",
                          {"INSERT INTO EXTRA (PK_EXTRA, DB, EMPRESA, EXTRA, BALCO, FONINDUSO, "
                           "FONCODIGO, VINGRUPO, VINCODIGO, FONTE_STN) VALUES (90001, 1, 1, 901, "
                           "'218810101', 7, '9911', '991', '9901', '9990000')",
                           RECEITA("9100", "901", "9", "'991'", "'9901'", "NULL")},
                          {{EXTRA_DE("FONINDUSO"), "7"},
                           {EXTRA_DE("FONGRUPO"), "991"},
                           {EXTRA_DE("FONCODIGO"), "9911"}}},
        // Several forms linked to one extra form: each row read fills, the last one stays.
        CasoPreenchimento{"VariasFichasAUltimaFica",
                          "MG",
                          {EXTRA_SEM_PARTES("90001", "901"),
                           RECEITA("9100", "901", "1", "'911'", "'9111'", "NULL"),
                           RECEITA("9101", "901", "2", "'922'", "'9222'", "NULL")},
                          {{EXTRA_DE("FONINDUSO"), "2"},
                           {EXTRA_DE("FONGRUPO"), "922"},
                           {EXTRA_DE("FONCODIGO"), "9222"}}},
        CasoPreenchimento{"DaFichaDeDespesa",
                          "MG",
                          {EXTRA_SEM_PARTES("90001", "901"),
                           DESPESA("9300", "901", "9", "'991'", "'9901'", "99001")},
                          {{EXTRA_DE("FONINDUSO"), "9"},
                           {EXTRA_DE("FONGRUPO"), "991"},
                           {EXTRA_DE("FONCODIGO"), "9901"},
                           {EXTRA_DE("FONRO"), "99001"}}},
        // RO: the extra form's detailed source goes to every revenue form of the company linked
        // to it, also those that have another one or are not listed (extra, below 9000).
        CasoPreenchimento{"RondoniaDetalhadaParaTodasAsFichas",
                          "RO",
                          {EXTRA_COMPLETA("90001", "901"),
                           RECEITA("9400", "901", "9", "'991'", "'9901'", "NULL"),
                           RECEITA("9401", "901", "9", "'991'", "'9901'", "55"),
                           RECEITA("150", "901", "9", "'991'", "'9901'", "56")},
                          {{"SELECT FONRO FROM RECDIS WHERE FICHA = 9400", "99001"},
                           {"SELECT FONRO FROM RECDIS WHERE FICHA = 9401", "99001"},
                           {"SELECT FONRO FROM RECDIS WHERE FICHA = 150", "99001"},
                           {EXTRA_DE("FONRO"), "99001"}}},
        CasoPreenchimento{"RondoniaDetalhadaParaAsDespesas",
                          "RO",
                          {EXTRA_COMPLETA("90001", "901"),
                           DESPESA("9300", "901", "9", "'991'", "'9901'", "NULL"),
                           DESPESA("9301", "901", "9", "'991'", "'9901'", "55")},
                          {{"SELECT FONRO FROM DESDIS WHERE FICHA = 9300", "99001"},
                           {"SELECT FONRO FROM DESDIS WHERE FICHA = 9301", "99001"}}},
        // An extra form with every other part and no detailed source takes its form's.
        CasoPreenchimento{"RondoniaDetalhadaParaAFichaExtra",
                          "RO",
                          {EXTRA_COMPLETA("90001", "901"), "UPDATE EXTRA SET FONRO = NULL",
                           RECEITA("9400", "901", "9", "'991'", "'9901'", "55")},
                          {{EXTRA_DE("FONRO"), "55"}}},
        // Elsewhere only the accounting parameter asks for it.
        CasoPreenchimento{"ParametroHabilitaDetalhada",
                          "MG",
                          {EXTRA_COMPLETA("90001", "901"),
                           "UPDATE CONFIG_TALV SET VALOR = 'S' WHERE PARAMETRO = 'HABIL_FONRO'",
                           RECEITA("9400", "901", "9", "'991'", "'9901'", "NULL")},
                          {{"SELECT FONRO FROM RECDIS WHERE FICHA = 9400", "99001"}}},
        CasoPreenchimento{"SemParametroDetalhadaFica",
                          "MG",
                          {EXTRA_COMPLETA("90001", "901"),
                           RECEITA("9400", "901", "9", "'991'", "'9901'", "NULL")},
                          {{"SELECT FONRO FROM RECDIS WHERE FICHA = 9400", nullptr}}}),
    [](const testing::TestParamInfo<CasoPreenchimento>& info) { return info.param.nome; });

} // namespace
