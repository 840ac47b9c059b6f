// Version, translation, flag and mask queries of the translation service.
#include "pcasp/PCASP.h"
#include "pcasp/contacorrente/ContaCorrente.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "platform/ini/Settings.h"
#include "platform/text/Convert.h"
#include "support/QtPrinters.h"
#include "support/TestDatabases.h"

#include "PCASPBancos.h"

#include <gtest/gtest.h>

namespace {

// The translation service over the fixture databases (accounting 2025 of an MG entity and the
// code tables).
class Queries : public BancosPCASP
{
protected:
    // Takes plain literals so that the case tables below can hold const char pointers. It hides
    // the create of the base class, so QString arguments do not compile in these tests. The
    // pointer is null if the factory returns another type.
    std::shared_ptr<TPCASP> create(const char* state, const char* year = "2025")
    {
        return std::dynamic_pointer_cast<TPCASP>(
            TPCASP::Create(QString::fromLatin1(state), QString::fromLatin1(year), access, -1));
    }

    // An expense translation of the code tables whose accounts name where it came from.
    void insertCatec(int pk, const char* uf, const QString& catec, const char* origin)
    {
        // The filters end in 1 for debit and 2 for credit, and the accounts carry the origin:
        // QUOTE gives QUOTE-D and QUOTE-C. A mixed-up side or a row from another table therefore
        // shows in the result. Quotes in the code are doubled for the SQL literal, and the last
        // three texts are filled in by one arg call, so a percent sign in one of them is not taken
        // for a placeholder.
        sql(codeTables,
            QStringLiteral("insert into TABCATEC (PK_TABCATEC, UF, ANO, CATEC, EMPENHO_DEBITO, "
                           "EMPENHO_CREDITO, CONTA_VARIACAO, CONTA_COMPETEN) values (%1, '%2', "
                           "2025, '%3', '/*CONTA*/ = 1', '/*CONTA*/ = 2', '%4-D', '%4-C')")
                .arg(pk)
                .arg(QString::fromLatin1(uf),
                     QString(catec).replace(QLatin1Char('\''), QLatin1String("''")),
                     QString::fromLatin1(origin)));
    }

    // A code without a translation still yields a result object, with four empty texts. Callers
    // here dereference the pointer directly, so a null result would crash instead of failing an
    // expectation.
    static void expectEmpty(const IPCASPDespesaResult& result)
    {
        EXPECT_TRUE(result.GetContaDebito().isEmpty());
        EXPECT_TRUE(result.GetFiltroDebito().isEmpty());
        EXPECT_TRUE(result.GetContaCredito().isEmpty());
        EXPECT_TRUE(result.GetFiltroCredito().isEmpty());
    }
};

// The two true answers and the false one put the fixture's version at 2650 and show that the
// comparison includes the bound. The same service is asked again after the table is dropped, with
// a minimum of 0 that the version would pass, so neither a remembered version nor an exception can
// satisfy the last line.
TEST_F(Queries, VersaoEventoMinimaComparesAndSwallowsFailures)
{
    const auto pcasp = create("MG");
    EXPECT_TRUE(pcasp->VersaoEventoMinima(2649));
    EXPECT_TRUE(pcasp->VersaoEventoMinima(2650));
    EXPECT_FALSE(pcasp->VersaoEventoMinima(2651));
    sql(codeTables, QStringLiteral("drop table VERSAO"));
    EXPECT_FALSE(pcasp->VersaoEventoMinima(0));
}

// One expense lookup: the code is asked in its dotted form for the state, and the key is the
// undotted form under which the row is stored.
struct KeyCase
{
    const char* state;
    const char* catec;
    const char* key; // CATEC of the code tables that must answer
};

class ExpenseKeys : public Queries, public testing::WithParamInterface<KeyCase>
{
};

// The dots go, and a code without a subdetail is filled with zeros to the length its state uses.
// 3.3.90.39.00 becomes 33903900 plus two zeros for SP, six for RS and eight for TO. Once a
// subdetail is given nothing is added, so 3.3.90.39.00.05 is 3390390005 for SP and RS alike.
TEST_P(ExpenseKeys, CarryTheStatesDefaultSubdetail)
{
    const KeyCase& c = GetParam();
    // This is the one row with this origin, so the accounts expected below can come only from a
    // lookup that built exactly this key.
    insertCatec(100, c.state, QString::fromLatin1(c.key), "TABCATEC");
    const auto result = create(c.state)->RetornaPCASPDespesa(QString::fromLatin1(c.catec));
    EXPECT_EQ(result->GetContaDebito(), QStringLiteral("TABCATEC-D"));
    EXPECT_EQ(result->GetContaCredito(), QStringLiteral("TABCATEC-C"));
}

INSTANTIATE_TEST_SUITE_P(Keys, ExpenseKeys,
                         testing::Values(KeyCase{"SP", "3.3.90.39.00", "3390390000"},
                                         KeyCase{"RS", "3.3.90.39.00", "33903900000000"},
                                         KeyCase{"SP", "3.3.90.39.00.05", "3390390005"},
                                         KeyCase{"RS", "3.3.90.39.00.05", "3390390005"},
                                         KeyCase{"TO", "3.3.90.39.00", "3390390000000000"}));

TEST_F(Queries, ExpenseFiltersNameTheAccountColumn)
{
    // The stored debit filter of 3.3.90.39 names the column twice.
    const auto stored = create("MG")->RetornaPCASPDespesa(QStringLiteral("3.3.90.39.00"));
    // Both places where the stored text names the column must be replaced, not just the first.
    EXPECT_EQ(stored->GetFiltroDebito(),
              QStringLiteral("(BALCO LIKE '62211%' OR BALCO LIKE '62212%')"));
    EXPECT_EQ(stored->GetFiltroCredito(), QStringLiteral("BALCO LIKE '6221301%'"));
    EXPECT_EQ(stored->GetContaDebito(), QStringLiteral("622110000"));
    EXPECT_EQ(stored->GetContaCredito(), QStringLiteral("622130100"));

    // The placeholder is matched by case: the lower-case one stays in the text as it is and only
    // the upper-case one becomes BALCO. The update relies on key 18 being the fixture's row for
    // this code in MG.
    sql(codeTables,
        QStringLiteral("update TABCATEC set EMPENHO_CREDITO = '/*conta*/ = 1 or /*CONTA*/ = 2' "
                       "where PK_TABCATEC = 18"));
    EXPECT_EQ(create("MG")->RetornaPCASPDespesa(QStringLiteral("3.3.90.39.00"))->GetFiltroCredito(),
              QStringLiteral("/*conta*/ = 1 or BALCO = 2"));

    // Another exercise or another state's table has no translation.
    expectEmpty(*create("MG", "2026")->RetornaPCASPDespesa(QStringLiteral("3.3.90.39.00")));
    expectEmpty(*create("MG")->RetornaPCASPDespesa(QStringLiteral("3.3.90.93.00")));
}

// One combination of the conditions under which a subdetail row of the accounting database may
// answer.
struct SubCase
{
    const char* state;
    const char* valido;
    const char* importado;
    bool inCodeTables;  // the code also has its own row in TABCATEC
    const char* origin; // where the accounts come from; null: four empty texts
};

class OwnSubdetails : public Queries, public testing::WithParamInterface<SubCase>
{
};

// The accounting row is stored under the dotted code, while the code tables use 3390930107 for the
// same subdetail. Its filters end in 3 and 4 and those of the code tables in 1 and 2, so the
// filters as well as the accounts tell which table answered.
TEST_P(OwnSubdetails, AnswerOnlyForRSWhenTheCodeTablesDoNot)
{
    const SubCase& c = GetParam();
    const QString catec = QStringLiteral("3.3.90.93.01.07");
    sql(accounting,
        QStringLiteral("insert into TABCATEC_SUB (CATECSUB, VALIDO, IMPORTADO, EMPENHO_DEBITO, "
                       "EMPENHO_CREDITO, CONTA_VARIACAO, CONTA_COMPETEN) values ('%1', '%2', "
                       "'%3', '/*CONTA*/ = 3', '/*CONTA*/ = 4', 'SUB-D', 'SUB-C')")
            .arg(catec, QString::fromLatin1(c.valido), QString::fromLatin1(c.importado)));
    if (c.inCodeTables)
        insertCatec(100, c.state, QStringLiteral("3390930107"), "TABCATEC");

    const auto result = create(c.state)->RetornaPCASPDespesa(catec);
    // A null origin must be handled before the conversion below, since it stands for no
    // translation and not for an empty prefix.
    if (!c.origin) {
        expectEmpty(*result);
        return;
    }
    const QString origin = QString::fromLatin1(c.origin);
    EXPECT_EQ(result->GetContaDebito(), origin + QStringLiteral("-D"));
    EXPECT_EQ(result->GetContaCredito(), origin + QStringLiteral("-C"));
    EXPECT_EQ(result->GetFiltroDebito(),
              c.inCodeTables ? QStringLiteral("BALCO = 1") : QStringLiteral("BALCO = 3"));
    EXPECT_EQ(result->GetFiltroCredito(),
              c.inCodeTables ? QStringLiteral("BALCO = 2") : QStringLiteral("BALCO = 4"));
}

// The first two cases answer from the accounting row, and the state may be in lower case. The next
// two change one flag each, and either change is enough to lose the answer. With rows in both
// tables the code tables win, and SP gets nothing from the accounting row.
INSTANTIATE_TEST_SUITE_P(Fallback, OwnSubdetails,
                         testing::Values(SubCase{"RS", "S", "N", false, "SUB"},
                                         SubCase{"rs", "S", "N", false, "SUB"},
                                         SubCase{"RS", "S", "S", false, nullptr},
                                         SubCase{"RS", "N", "N", false, nullptr},
                                         SubCase{"RS", "S", "N", true, "TABCATEC"},
                                         SubCase{"SP", "S", "N", false, nullptr}));

// One revenue code as the caller writes it, with the accounts and filters expected for the V and C
// sides.
struct RevenueCase
{
    const char* state;
    const char* codre;
    const char* contaV; // empty: no translation
    const char* contaC;
    const char* filtroV;
    const char* filtroC;
};

// The first three codes are spellings of one revenue. Without dots they are 11125001, 1112500199
// and 111250010000, which share the first eight digits, and they must reach the same accounts. The
// fourth has accounts but no filters, so an empty filter alone does not mean that the translation
// is missing.
TEST_F(Queries, RevenueCodesAreUndottedAndCutForTheirState)
{
    const RevenueCase cases[] = {
        {"MG", "1112.50.01", "411250100", "112110100", "BALCO LIKE '41125%'",
         "BALCO LIKE '11211%'"},
        {"MG", "1.1.1.2.5.0.0.1.99", "411250100", "112110100", "BALCO LIKE '41125%'",
         "BALCO LIKE '11211%'"},
        {"SP", "1112.50.0.1.00.00", "411250100", "112110100", "BALCO LIKE '41125%'",
         "BALCO LIKE '11211%'"},
        {"MG", "1321.01.01", "445110000", "113810100", "", ""},
        {"MG", "9999.99.99", "", "", "", ""},
    };
    for (const RevenueCase& c : cases) {
        const auto result = create(c.state)->RetornaPCASPReceita(QString::fromLatin1(c.codre));
        EXPECT_EQ(result->GetCONTA_BALCO_PATRIM_V(), QString::fromLatin1(c.contaV)) << c.codre;
        EXPECT_EQ(result->GetCONTA_BALCO_PATRIM_C(), QString::fromLatin1(c.contaC)) << c.codre;
        EXPECT_EQ(result->GetFILTRO_BALCO_PATRIM_V(), QString::fromLatin1(c.filtroV)) << c.codre;
        EXPECT_EQ(result->GetFILTRO_BALCO_PATRIM_C(), QString::fromLatin1(c.filtroC)) << c.codre;
    }
}

TEST_F(Queries, AMissingColumnIsTheFieldNotFoundError)
{
    // The service is created before the columns are dropped, so the errors below have to come from
    // the queries and not from its creation.
    const auto pcasp = create("MG");
    sql(codeTables, QStringLiteral("alter table TABCATEC drop EMPENHO_CREDITO"));
    sql(codeTables, QStringLiteral("alter table TABRECEITA drop CONTA_COMPETEN"));
    // Also when no row answers: the column is missing from the result all the same.
    for (const char* catec : {"3.3.90.39.00", "3.3.90.93.00"}) {
        // FAIL returns from the test and does not throw, so the handler below cannot swallow it.
        // The first code has a row for MG and the second has none, yet both must raise the same
        // error.
        try {
            pcasp->RetornaPCASPDespesa(QString::fromLatin1(catec));
            FAIL() << catec;
        } catch (const ds::DatabaseError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Field 'EMPENHO_CREDITO' not found"));
        }
    }
    try {
        pcasp->RetornaPCASPReceita(QStringLiteral("1112.50.01"));
        FAIL();
    } catch (const ds::DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Field 'CONTA_COMPETEN' not found"));
    }
    // A missing table is refused by the server itself and arrives as the connection's own error,
    // not as the missing field error above.
    sql(codeTables, QStringLiteral("drop table GRUPO"));
    EXPECT_THROW(pcasp->RetornaContaContrapartida(QStringLiteral("211110101")), fb::Error);
}

TEST_F(Queries, QuotesInCodesStayInsideTheLiterals)
{
    // The code asked below loses its dots and becomes 33903'0, then gets two zeros for MG, which
    // gives the key stored here. The row is found only if the quote survives both steps and the
    // SQL literal.
    insertCatec(100, "MG", QStringLiteral("33903'000"), "QUOTE");
    EXPECT_EQ(create("MG")->RetornaPCASPDespesa(QStringLiteral("3.3.90.3'0"))->GetContaDebito(),
              QStringLiteral("QUOTE-D"));
    sql(accounting,
        QStringLiteral("insert into TABCATEC_SUB (CATECSUB, VALIDO, IMPORTADO, CONTA_VARIACAO) "
                       "values ('3.3.90.9''3', 'S', 'N', 'SUB-D')"));
    EXPECT_EQ(create("RS")->RetornaPCASPDespesa(QStringLiteral("3.3.90.9'3"))->GetContaDebito(),
              QStringLiteral("SUB-D"));
    // An account here would mean that the quote had ended the literal and that the rest had been
    // read as part of the condition.
    EXPECT_TRUE(create("MG")
                    ->RetornaPCASPReceita(QStringLiteral("1' or '1'='1"))
                    ->GetCONTA_BALCO_PATRIM_V()
                    .isEmpty());
    EXPECT_TRUE(create("MG")->RetornaContaContrapartida(QStringLiteral("2' or '1'='1")).isEmpty());
}

// The year counts as well as the state: RS is true in 2025 and false in 2013. Here the state is
// compared by case, so rs is false, unlike in the fallback to the accounting subdetails, where rs
// answers as RS does.
TEST_F(Queries, UtilizaPcaspEstadualWantsPcaspAndAStateChart)
{
    const struct
    {
        const char* state;
        const char* year;
        bool expected;
    } cases[] = {{"RS", "2025", true},  {"PA", "2025", true},  {"AL", "2025", true},
                 {"SP", "2025", false}, {"MG", "2025", false}, {"RS", "2013", false},
                 {"rs", "2025", false}};
    for (const auto& c : cases)
        EXPECT_EQ(create(c.state, c.year)->UtilizaPcaspEstadual(), c.expected) << c.state << c.year;
}

// The state sets the length and the year the grouping. In 2025 the groups start with 4, 2, 1 and 1
// digits and pairs follow: one for MG, which makes 10 digits, up to four for RS, which makes 16.
// The 2017 masks have only pairs after the first four digits, and TO still has that form in 2018.
// The raw strings keep the backslashes, which belong to the expected text.
TEST_F(Queries, MascaraReceitaByStructureAndLevel)
{
    const struct
    {
        const char* state;
        const char* year;
        const char* mask;
    } cases[] = {
        {"RS", "2025", R"(0000\.00\.0\.0\.00\.00\.00\.00;1;_)"},
        {"BA", "2025", R"(0000\.00\.0\.0\.00\.00\.00;1;_)"},
        {"CE", "2025", R"(0000\.00\.0\.0\.00\.00;1;_)"},
        {"MG", "2025", R"(0000\.00\.0\.0\.00;1;_)"},
        {"TO", "2018", R"(0000\.00\.00\.00\.00\.00\.00\.00;1;_)"},
        {"RS", "2017", R"(0000\.00\.00\.00\.00\.00\.00;1;_)"},
        {"PR", "2017", R"(0000\.00\.00\.00\.00\.00;1;_)"},
        {"MT", "2017", R"(0000\.00\.00\.00\.00;1;_)"},
        {"SC", "2017", R"(0000\.00\.00\.00;1;_)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(create(c.state, c.year)->MascaraReceita(), QString::fromLatin1(c.mask))
            << c.state << c.year;
}

// The cases sit on both sides of the two changes, 2018 against 2019 and 2021 against 2022, so a
// bound that is off by one year fails.
TEST_F(Queries, MascaraFonteSTNHasTheComplementFrom2019To2021)
{
    const struct
    {
        const char* year;
        const char* mask;
    } cases[] = {{"2018", "9.999;1;"},
                 {"2019", "9.999.9999;1;"},
                 {"2021", "9.999.9999;1;"},
                 {"2022", "9.999;1;"}};
    for (const auto& c : cases)
        EXPECT_EQ(create("SP", c.year)->MascaraFonteSTN(), QString::fromLatin1(c.mask)) << c.year;
}

TEST_F(Queries, ANonNumericExerciseIsAConversionError)
{
    // Creating the service with such a year succeeds. The text is converted only when a query
    // needs the number, so the error reaches the caller there.
    const auto pcasp = create("SP", "20x5");
    EXPECT_THROW(pcasp->MascaraReceita(), text::ConversionError);
    EXPECT_THROW(pcasp->MascaraFonteSTN(), text::ConversionError);
    EXPECT_THROW(pcasp->RetornaContaContrapartida(QStringLiteral("211110101")),
                 text::ConversionError);
}

// The argument decides, not the state of the service: an MG service answers 6 for RS. Lower case
// is accepted, and an unknown or empty state gets 2. For SP, RS and TO these are the numbers of
// zeros that the expense keys above are filled with.
TEST_F(Queries, TamanhoSubdesdobroOfTheStateAsked)
{
    const auto pcasp = create("MG");
    const struct
    {
        const char* uf;
        int length;
    } cases[] = {{"RS", 6}, {"SP", 2}, {"TO", 8}, {"pa", 4}, {"MG", 2}, {"XX", 2}, {"", 2}};
    for (const auto& c : cases)
        EXPECT_EQ(pcasp->TamanhoSubdesdobro(QString::fromLatin1(c.uf)), c.length) << c.uf;
}

// The account is looked up among the event's rows of the year before the service's. If it stands
// on a debit row, the answer is the account of the following row: 211110101 gives 218910101.
// Asking for 218910101 in turn gives nothing, because that row is a credit, so the relation does
// not work backwards.
TEST_F(Queries, ContrapartidaFollowsADebitInThePreviousExercise)
{
    const auto pcasp = create("MG");
    const struct
    {
        const char* conta;
        const char* expected;
    } cases[] = {
        {"211110101", "218910101"}, // debit: the next row
        {"213110101", "218910102"}, // debit: the next row
        {"218910101", ""},          // credit
        {"622130100", ""},          // not an account of group 2
        {"21111010", ""},           // the whole value must match
        {"999999999", ""},          // not in the event
    };
    for (const auto& c : cases)
        EXPECT_EQ(pcasp->RetornaContaContrapartida(QString::fromLatin1(c.conta)),
                  QString::fromLatin1(c.expected))
            << c.conta;

    // A debit on the last row answers itself; 2026 reads only the one row of 2025.
    EXPECT_EQ(create("MG", "2026")->RetornaContaContrapartida(QStringLiteral("211110101")),
              QStringLiteral("211110101"));
    // The same account and year give nothing for another state, so the state is part of the lookup
    // too.
    EXPECT_TRUE(create("SP")->RetornaContaContrapartida(QStringLiteral("211110101")).isEmpty());
}

} // namespace

namespace {

// The selector decides the kind of value: A gives a list of column names, G one SQL text that
// joins the same three columns into a key. Types 7 and 0 are used for RS to show that the type
// makes no difference there.
TEST_F(Queries, CurrentAccountKeysFollowTheStateOfTheChart)
{
    // A state without rules of its own gets the common key whatever the type.
    EXPECT_EQ(create("RS")->CamposContaCorrenteTCE(7, QStringLiteral("A")).toStringList(),
              (QStringList{"UG", "BALCO", "ISF"}));
    EXPECT_EQ(create("RS")->CamposContaCorrenteTCE(0, QStringLiteral("G")).toString(),
              QStringLiteral("CONDIA_TCE.UG||CONDIA_TCE.BALCO||COALESCE(CONDIA_TCE.ISF, "
                             "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)"));
    // Selectors are matched by case, and an unknown one gives an invalid value rather than an
    // empty list or text.
    EXPECT_FALSE(create("RS")->CamposContaCorrenteTCE(0, QStringLiteral("a")).isValid());
    // The state's own table answers with the exercise of the service.
    const ContaCorrenteContexto sp{QStringLiteral("SP"), QStringLiteral("2025"), QString()};
    // Comparing with the free function avoids repeating its table here. What is checked is that
    // the method hands on its own state and exercise along with the type and selector.
    EXPECT_EQ(create("SP")->CamposContaCorrenteTCE(2, QStringLiteral("S")),
              ::CamposContaCorrenteTCE(sp, 2, QStringLiteral("S")));
}

} // namespace
