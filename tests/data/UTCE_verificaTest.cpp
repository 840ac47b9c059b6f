/*
 * Checks which audit court an entity belongs to, and which system name that answer leaves in the
 * global SistemaTCE. A table of cases runs through one parameterized test, which seeds the global,
 * asks verificaTCE and then reads the global back. Plain tests after it cover years that don't
 * parse, a default-built entity and the UsaPCASP flag.
 */
#include "data/UTCE_verifica.h"
#include "platform/text/Convert.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct CourtCase
{
    TCE court;
    const char* est;
    const char* mexer;
    bool expected;
    const char* system; // SistemaTCE afterwards ("" = unchanged)
};

class CourtPredicates : public testing::TestWithParam<CourtCase>
{
};

TEST_P(CourtPredicates, AnswerAndRecordTheSystem)
{
    const CourtCase& c = GetParam();
    // SistemaTCE outlives each case, so this marker shows whether a false answer left it
    // untouched.
    SistemaTCE = QStringLiteral("ANTES");
    const EntidadeTCE entity{true, QString::fromLatin1(c.est), QString::fromLatin1(c.mexer), {}};
    EXPECT_EQ(verificaTCE(c.court, entity), c.expected);
    EXPECT_EQ(SistemaTCE, c.expected ? QString::fromLatin1(c.system) : QStringLiteral("ANTES"));
}

// Neighbouring years pin the limits: SP starts at 2006, PR at 2012, and AL changes from SICAP to
// SIAP at 2022. Lower case passes for SP and AL but not for MG.
INSTANTIATE_TEST_SUITE_P(Courts, CourtPredicates,
                         testing::Values(CourtCase{TCE::SP, "sp", "2025", true, "AUDESP"},
                                         CourtCase{TCE::SP, "SP", "2006", true, "AUDESP"},
                                         CourtCase{TCE::SP, "SP", "2005", false, ""},
                                         CourtCase{TCE::GO, "GO", "2025", true, "SAEPC"},
                                         CourtCase{TCE::GO, "SP", "2025", false, ""},
                                         CourtCase{TCE::AL, "AL", "2021", true, "SICAP"},
                                         CourtCase{TCE::AL, "al", "2022", true, "SIAP"},
                                         CourtCase{TCE::MG, "MG", "2025", true, "SICOM"},
                                         CourtCase{TCE::MG, "mg", "2025", false, ""},
                                         CourtCase{TCE::PR, "PR", "2011", false, ""},
                                         CourtCase{TCE::PR, "PR", "2012", true, "SIMAM"},
                                         CourtCase{TCE::PA, "PA", "não lido", true, "ECONTAS"},
                                         CourtCase{TCE::CE, "CE", "", true, "SIM"}));

TEST(CourtPredicates, AYearThatIsNotANumberRaisesWhereTheRuleReadsIt)
{
    const EntidadeTCE entity{true, QStringLiteral("SP"), QStringLiteral("20x5"), {}};
    EXPECT_THROW(verificaTCE(TCE::SP, entity), text::ConversionError);
    // The entity's state is SP, yet AL still raises: its rule converts the year even when the
    // state doesn't match.
    EXPECT_THROW(verificaTCE(TCE::AL, entity), text::ConversionError);
    EXPECT_NO_THROW(verificaTCE(TCE::GO, entity));
}

TEST(CourtPredicates, NoRegistryRowAnswersFalse)
{
    const EntidadeTCE none;
    for (TCE court : {TCE::SP, TCE::GO, TCE::AL, TCE::MG, TCE::PA})
        EXPECT_FALSE(verificaTCE(court, none));
    EXPECT_FALSE(UsaPCASP(none));
    EXPECT_TRUE(UsaPCASP(EntidadeTCE{true, {}, {}, QStringLiteral("S")}));
    // The flag is compared case-sensitively, so only the capital S counts here.
    EXPECT_FALSE(UsaPCASP(EntidadeTCE{true, {}, {}, QStringLiteral("s")}));
}

} // namespace
