/*
 * Checks how named parameters are rewritten to ? markers and how a string becomes a quoted SQL
 * literal. Parsing leaves quoted text and comments untouched and reports names in upper case: once
 * each in names, once per marker in markerNames.
 */
#include "platform/db/SqlText.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct ParamCase
{
    const char* sql;
    const char* rewritten;
    const char* names; // distinct names joined by ','
};

class ParameterMarkers : public testing::TestWithParam<ParamCase>
{
};

TEST_P(ParameterMarkers, AreFoundOutsideQuotesAndComments)
{
    const fb::ParsedSql parsed = fb::parseParameters(QString::fromUtf8(GetParam().sql));
    EXPECT_EQ(parsed.sql.toStdString(), GetParam().rewritten);
    EXPECT_EQ(parsed.names.join(',').toStdString(), GetParam().names);
}

// Bare markers receive numbered names, so "values (?, ?, :N_1$)" yields ?1,?2,N_1$. A doubled
// quote does not end a literal, and a colon directly after a letter still starts a parameter: a:b
// becomes a? with the name B.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterMarkers,
    testing::Values(ParamCase{"select * from T where A = :A and B = :b",
                              "select * from T where A = ? and B = ?", "A,B"},
                    ParamCase{"where A = :X or B = :x", "where A = ? or B = ?", "X"},
                    ParamCase{"where A = ':NOT' and B = :YES", "where A = ':NOT' and B = ?", "YES"},
                    ParamCase{"where A = 'it''s :NOT' and B = :YES",
                              "where A = 'it''s :NOT' and B = ?", "YES"},
                    ParamCase{"select \":Q\" from T -- :C\nwhere /* :D */ X = :E",
                              "select \":Q\" from T -- :C\nwhere /* :D */ X = ?", "E"},
                    ParamCase{"values (?, ?, :N_1$)", "values (?, ?, ?)", "?1,?2,N_1$"},
                    ParamCase{"select a:b, x from t", "select a?, x from t", "B"},
                    ParamCase{"select '12:30' from t", "select '12:30' from t", ""}));

TEST(ParameterMarkers, RememberEachMarkerInOrder)
{
    // :A and :a share one name but keep separate places, so a value can be matched to every ? it
    // fills.
    const fb::ParsedSql parsed = fb::parseParameters(QStringLiteral(":A, :B, :a"));
    EXPECT_EQ(parsed.markerNames, (QStringList{"A", "B", "A"}));
}

TEST(SqlLiteral, DoublesQuotes)
{
    EXPECT_EQ(fb::sqlLiteral(QStringLiteral("D'Ávila")), QStringLiteral("'D''Ávila'"));
    // A null string becomes an empty literal, not the keyword NULL.
    EXPECT_EQ(fb::sqlLiteral(QString()), QStringLiteral("''"));
}

} // namespace
