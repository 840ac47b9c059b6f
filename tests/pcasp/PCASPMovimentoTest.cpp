// Movement probes and national tables of the translation service.
#include "PCASPBancos.h"

#include "platform/db/Error.h"
#include "platform/text/Convert.h"
#include "support/QtPrinters.h"

namespace {

// The accounting database without any movement, with one ordinary budget record (9001) and
// revenue record (9002) of unit 2 and one ledger account of unit 2.
class Movement : public BancosPCASP
{
protected:
    // The base fixture is set up first, because the deletes and inserts that follow need its
    // accounting connection.
    void SetUp() override
    {
        BancosPCASP::SetUp();
        // Emptying these tables first means that the rows of a single case are the only movement a
        // probe can find, whatever the base fixture has put there.
        for (const char* table :
             {"RATEIO_PAGAMENTO", "VIEWLIQ", "DESPES", "DESALD", "RECALP", "ORDCAI"})
            sql(accounting, QStringLiteral("delete from %1").arg(QLatin1String(table)));
        // Record 9003 differs from 9001 only in its number and EXTRA = 'S', so a commitment on it
        // shows the effect of that flag. Account 'X1' gets its unit from DESCON and its CONTAD 1
        // from DESCON_DETALHE; the ledger entries in the cases below use the same pair.
        run("insert into DESDIS (FICHA, EMPRESA, EXTRA) values (9001, 2, 'N');"
            "insert into DESDIS (FICHA, EMPRESA, EXTRA) values (9003, 2, 'S');"
            "insert into RECDIS (FICHA, EMPRESA, EXTRA) values (9002, 2, 'N');"
            "insert into DESCON (PK_DESCON, CONTA, EMPRESA) values (9001, 'X1', 2);"
            "insert into DESCON_DETALHE (PK_DESCON_DETALHE, CONTA, CONTAD) values (9001, 'X1', 1)");
    }

    // Cuts the text at every semicolon and executes the pieces one by one, so no quoted value may
    // contain a semicolon. Blank pieces are skipped: the case "nothing" passes an empty text and
    // executes no statement, and a trailing semicolon does no harm.
    void run(const char* statements)
    {
        for (const QString& statement : QString::fromUtf8(statements).split(QLatin1Char(';')))
            if (!statement.trimmed().isEmpty())
                sql(accounting, statement);
    }
};

// One question to ExisteMovimentoMes together with the rows that exist when it is asked.
struct ProbeCase
{
    const char* what;
    const char* rows; // statements separated by ";"
    int month;
    // An empty text asks without limiting the answer to a unit.
    const char* unit;
    bool expected;
};

// GoogleTest finds this overload through the argument's type and shows the case's label in its
// output instead of the raw bytes of the struct.
void PrintTo(const ProbeCase& c, std::ostream* os)
{
    *os << c.what;
}

class Probes : public Movement, public testing::WithParamInterface<ProbeCase>
{
};

// The rows go in before the service is created, so the answer cannot depend on whether the data is
// read at creation or at the call.
TEST_P(Probes, AnswerWhetherTheMonthHasMovement)
{
    const ProbeCase& c = GetParam();
    run(c.rows);
    EXPECT_EQ(create(QStringLiteral("MG"))->ExisteMovimentoMes(c.month, QString::fromUtf8(c.unit)),
              c.expected);
}

// Dated the second because the cases below expect a ledger entry of 1 January not to count as
// movement. Three cases share it and differ only in the unit asked: none, 2 and 3.
constexpr const char* kLedger2Jan = "insert into ORDCAI (REG, CONTA, CONTAD, DTLAN, DEBIT, CREDI) "
                                    "values (9001, 'X1', 1, '2025-01-02', 10, 0)";
// Unlike a ledger entry, a commitment counts on 1 January. The cases for months 2, 13, 14, 15 and
// -1 reuse this row, so their false answer comes from the month number and not from an empty
// database.
constexpr const char* kCommitment1Jan =
    "insert into DESPES (PKEMP, FICHA, DATAE, VADEM) values (9001, 9001, '2025-01-01', 10)";

// Each kind of movement is tried with rows that isolate it. In "liquidation" the commitment is of
// May with value 0, so true for March can come only from the VIEWLIQ row of 10 March. The entries
// of 30 April and 31 December check that the last day still belongs to its month. A ledger entry
// with both amounts 0 does not count, even on a day that would.
INSTANTIATE_TEST_SUITE_P(
    Months, Probes,
    testing::Values(
        ProbeCase{"nothing", "", 1, "", false},
        ProbeCase{
            "ledger entry of 1 January",
            "insert into ORDCAI (REG, CONTA, CONTAD, DTLAN, DEBIT, CREDI) values (9001, 'X1', "
            "1, '2025-01-01', 10, 0)",
            1, "", false},
        ProbeCase{"ledger entry of 2 January", kLedger2Jan, 1, "", true},
        ProbeCase{"ledger entry of its unit", kLedger2Jan, 1, "2", true},
        ProbeCase{"ledger entry of another unit", kLedger2Jan, 1, "3", false},
        ProbeCase{
            "ledger entry without amounts",
            "insert into ORDCAI (REG, CONTA, CONTAD, DTLAN, DEBIT, CREDI) values (9001, 'X1', "
            "1, '2025-01-02', 0, 0)",
            1, "", false},
        ProbeCase{"commitment of 1 January", kCommitment1Jan, 1, "", true},
        ProbeCase{"commitment of another month", kCommitment1Jan, 2, "", false},
        ProbeCase{"commitment of an extra-budget record",
                  "insert into DESPES (PKEMP, FICHA, DATAE, VADEM) values (9001, 9003, "
                  "'2025-01-01', 10)",
                  1, "", false},
        ProbeCase{"liquidation",
                  "insert into DESPES (PKEMP, FICHA, DATAE, VADEM) values (9001, 9001, "
                  "'2025-05-01', 0);insert into VIEWLIQ (PK_VIEWLIQ, PKEMP, DATAE, VADEM) values "
                  "(9001, 9001, '2025-03-10', 5)",
                  3, "2", true},
        ProbeCase{"expense entry",
                  "insert into DESALD (NLANC, FICHA, DTLAN, VALOR) values (9001, 9001, "
                  "'2025-04-30', 1)",
                  4, "", true},
        ProbeCase{"revenue entry",
                  "insert into RECALP (NLANC, FICHA, DTLAN, VALOR) values (9001, 9002, "
                  "'2025-12-31', 1)",
                  12, "2", true},
        ProbeCase{"month 13 with movement", kCommitment1Jan, 13, "", false},
        ProbeCase{"month 14 with movement", kCommitment1Jan, 14, "", false},
        ProbeCase{"month 15, no month", kCommitment1Jan, 15, "", false},
        ProbeCase{"month -1, no month", kCommitment1Jan, -1, "", false}));

// One state of the single unit in TABEMPRESA and the answer expected for month 0.
struct OpenCase
{
    const char* what;
    // The text is pasted unquoted into the values list, so it must hold exactly three SQL literals
    // in this order.
    const char* unit; // the unit's columns ABERTURA_DIARIO, DATA_INICIO, DATA_EXT
    // The unit asked for; the row itself is always unit 2, so "3" finds nothing.
    const char* filter;
    bool expected;
};

void PrintTo(const OpenCase& c, std::ostream* os)
{
    *os << c.what;
}

class Opening : public Movement, public testing::WithParamInterface<OpenCase>
{
};

// Month 0 is not a calendar month: the answer comes from the dates and the flag of the unit, and
// the movement tables are left empty here.
TEST_P(Opening, MonthZeroAsksWhetherAUnitIsOpen)
{
    // Without this, another unit of the fixture could answer true when the filter is empty.
    sql(accounting, QStringLiteral("delete from TABEMPRESA"));
    sql(accounting, QStringLiteral("insert into TABEMPRESA (PK_TABEMPRESA, EMPRESA, "
                                   "ABERTURA_DIARIO, DATA_INICIO, DATA_EXT) values (1, 2, %1)")
                        .arg(QString::fromLatin1(GetParam().unit)));
    EXPECT_EQ(
        create(QStringLiteral("MG"))->ExisteMovimentoMes(0, QString::fromLatin1(GetParam().filter)),
        GetParam().expected);
}

// A null flag does not close a unit, while 'N' does. The dates are weighed against the exercise
// 2025: a start on 2025-01-01 is open and one on 2025-02-01 is not; an end on 2024-12-31 closes
// the unit, but one on 2025-06-30 leaves it open.
INSTANTIATE_TEST_SUITE_P(
    Units, Opening,
    testing::Values(OpenCase{"no dates, no flag", "null, null, null", "", true},
                    OpenCase{"journal not opened", "'N', null, null", "", false},
                    OpenCase{"started on 1 January", "'S', '2025-01-01', null", "", true},
                    OpenCase{"started later", "'S', '2025-02-01', null", "", false},
                    OpenCase{"extinct before the exercise", "'S', null, '2024-12-31'", "", false},
                    OpenCase{"extinct in the exercise", "'S', null, '2025-06-30'", "2", true},
                    OpenCase{"another unit asked", "null, null, null", "3", false}));

TEST_F(Movement, AUnitCodeStaysOneValue)
{
    // The code is compared as a whole text: the integer unit column refuses it rather than the
    // statement taking its quote as the end of the value.
    run("insert into RECALP (NLANC, FICHA, DTLAN, VALOR) values (9001, 9002, '2025-12-31', 1)");
    // The entry inserted above gives December a real match. If the quote ended the value, the
    // probe would answer true instead of throwing, and the test would notice.
    EXPECT_THROW(
        create(QStringLiteral("MG"))->ExisteMovimentoMes(12, QStringLiteral("2' or '1' = '1")),
        fb::Error);
}

TEST_F(Movement, EveryProbePreparesWithAUnit)
{
    // Months 0 to 12 with a unit run every probe on an empty month: none may fail.
    sql(accounting, QStringLiteral("delete from TABEMPRESA"));
    // One service answers all thirteen months, and with TABEMPRESA emptied month 0 has no unit to
    // find either. A statement that cannot be prepared would throw and end the test; the month
    // printed below names a wrong answer.
    const auto pcasp = create(QStringLiteral("MG"));
    for (int month = 0; month <= 12; ++month)
        EXPECT_FALSE(pcasp->ExisteMovimentoMes(month, QStringLiteral("7"))) << month;
}

TEST_F(Movement, NationalListOfTheExercise)
{
    const ds::DataPacket of2025 = create(QStringLiteral("MG"))->RetornaCatecNacional();
    // Fatal on purpose, because the next lines index into the fields.
    ASSERT_EQ(of2025.fields.size(), 3u);
    EXPECT_EQ(of2025.fields[0].name, QStringLiteral("CATEC"));
    EXPECT_EQ(of2025.fields[2].name, QStringLiteral("TIPO"));
    // The row counts are those of the base fixture's national list for each year, so adding a row
    // there for 2025 or 2026 changes them.
    EXPECT_EQ(of2025.rows.size(), 13u);
    const auto of2026 = create(QStringLiteral("MG"), QStringLiteral("2026"));
    EXPECT_EQ(of2026->RetornaCatecNacional().rows.size(), 1u);
    // The national list cache is neither used nor filled.
    EXPECT_TRUE(of2026->CdsNMSC().rows.empty());
}

struct ElementCase
{
    const char* state;
    const char* year;
    const char* catec;
    bool expected;
};

class Elements : public BancosPCASP, public testing::WithParamInterface<ElementCase>
{
};

TEST_P(Elements, ModalityAndElementDigits)
{
    const ElementCase& c = GetParam();
    EXPECT_EQ(create(QString::fromLatin1(c.state), QString::fromLatin1(c.year))
                  ->VerificaElementoModalidade(QString::fromLatin1(c.catec)),
              c.expected);
}

// Modality and element must both fit. For MG, 90 with 30 passes, but 71 with 30 and 90 with 32 do
// not. MT accepts element 32 from 2020 on, yet still refuses it under modality 71.
INSTANTIATE_TEST_SUITE_P(Codes, Elements,
                         testing::Values(ElementCase{"MG", "2025", "3.3.90.30.01", true},
                                         ElementCase{"MG", "2025", "3.3.71.30.01", false},
                                         ElementCase{"MG", "2025", "3.3.50.30", false},
                                         ElementCase{"MG", "2025", "3.3.90.32", false},
                                         ElementCase{"MT", "2019", "3.3.90.32", false},
                                         ElementCase{"MT", "2020", "3.3.90.32", true},
                                         ElementCase{"MT", "2025", "33903200", true},
                                         ElementCase{"MT", "2025", "3.3.71.32", false},
                                         ElementCase{"MT", "2025", "3.3.90.39", false}));

struct StandardCase
{
    const char* state;
    const char* year;
    bool expected;
};

class Standard2022 : public BancosPCASP, public testing::WithParamInterface<StandardCase>
{
};

TEST_P(Standard2022, DependsOnTheChartsState)
{
    EXPECT_EQ(create(QString::fromLatin1(GetParam().state), QString::fromLatin1(GetParam().year))
                  ->UtilizaPadrao2022(),
              GetParam().expected);
}

// Both the year and the state of the chart decide. MG changes from false in 2021 to true in 2022,
// while PE stays false even in 2025.
INSTANTIATE_TEST_SUITE_P(Charts, Standard2022,
                         testing::Values(StandardCase{"SC", "2022", true}, // chart "SP"
                                         StandardCase{"BA", "2022", false},
                                         StandardCase{"PE", "2025", false},
                                         StandardCase{"MG", "2022", true},
                                         StandardCase{"MG", "2021", false},
                                         StandardCase{"SC", "2021", false}));

} // namespace
