/*
 * Checks, without any network, how a parameter list is edited, how it becomes the address of a
 * hit, and which addresses a hit may go to. The encoding cases send one value each through a
 * ParamList and BuildURL. The tests share no state, so their order does not matter.
 */
#include "analytics/BuildURL.h"
#include "analytics/HitRequest.h"
#include "analytics/ParamList.h"

#include <gtest/gtest.h>

namespace analytics {

namespace {

TEST(AnalyticsParamList, SetReplacesInPlaceAppendsAndRemovesWithoutRegardToCase)
{
    ParamList p;
    p.setValue(QStringLiteral("v"), QStringLiteral("2"))
        .setValue(QStringLiteral("Tid"), QStringLiteral("a"))
        .setValue(QStringLiteral("uid"), QString()) // adds nothing
        .setValue(QStringLiteral("dl"), QStringLiteral("x"))
        .setValue(QStringLiteral("TID"), QStringLiteral("b")) // replaced where it stands
        .setValue(QStringLiteral("V"), QString());            // removed
    // The list keeps the spelling "Tid" from the first call, although "TID" set the value.
    const ParamList expected{{QStringLiteral("Tid"), QStringLiteral("b")},
                             {QStringLiteral("dl"), QStringLiteral("x")}};
    EXPECT_EQ(p, expected);
    EXPECT_EQ(p.value(QStringLiteral("tid")), QStringLiteral("b"));

    // Unlike setValue, add does not look for the name first, so a second "dl" takes the size from
    // 2 to 3.
    p.add(QStringLiteral("dl"), QStringLiteral("y"));
    EXPECT_EQ(p.size(), 3u);
}

struct UrlCase
{
    const char* name;
    const char16_t* value;
    const char* encoded;
};

// GoogleTest finds this by the namespace of UrlCase, so both must stay in the same one.
void PrintTo(const UrlCase& c, std::ostream* os)
{
    *os << c.name;
}

class AnalyticsHitAddress : public testing::TestWithParam<UrlCase>
{
};

TEST_P(AnalyticsHitAddress, EncodesEachValueOnItsOwn)
{
    ParamList p;
    // "dl" goes last, so whatever follows "&dl=" in the address belongs to the value under test.
    p.setValue(QStringLiteral("v"), QStringLiteral("2"))
        .setValue(QStringLiteral("dl"), QString::fromUtf16(GetParam().value));
    EXPECT_EQ(BuildURL(QStringLiteral("https://h/g/collect"), p),
              QStringLiteral("https://h/g/collect?v=2&dl=") + QLatin1String(GetParam().encoded));
}

// Values are plain text, so the "%" of "50%20" is encoded too and gives "50%2520".
INSTANTIATE_TEST_SUITE_P(
    Values, AnalyticsHitAddress,
    testing::Values(UrlCase{"blank", u"Título da tela", "T%C3%ADtulo%20da%20tela"},
                    UrlCase{"ampersandAndEquals", u"a&x=1", "a%26x%3D1"},
                    UrlCase{"numberSignAndPlus", u"#1+2", "%231%2B2"},
                    UrlCase{"percentAlreadyEncoded", u"50%20", "50%2520"},
                    UrlCase{"commaColonSlashStay", u"São Paulo,SP:x/y", "S%C3%A3o%20Paulo,SP:x/y"},
                    UrlCase{"unreserved", u"A-z_0.9~", "A-z_0.9~"}),
    [](const testing::TestParamInfo<UrlCase>& info) { return std::string(info.param.name); });

TEST(AnalyticsHitAddressNoParams, IsTheUrlAlone)
{
    // An empty list must not leave a "?" behind.
    EXPECT_EQ(BuildURL(QStringLiteral("https://h/g/collect"), ParamList()),
              QStringLiteral("https://h/g/collect"));
}

TEST(AnalyticsHitAddressScheme, PlainHttpOnlyToThisMachine)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://analytics.example/g/collect", true},
        {"http://127.0.0.1:8080/g/collect", true},
        {"http://127.10.0.1/g/collect", true},
        {"http://localhost/g/collect", true},
        {"http://[::1]:9/g/collect", true},
        {"http://analytics.example/g/collect", false},
        {"http://127.0.0.1.example/g/collect", false},
        {"http://10.0.0.1/g/collect", false},
        {"ftp://127.0.0.1/g/collect", false},
        {"/g/collect", false},
    };
    for (const auto& [url, allowed] : cases)
        EXPECT_EQ(isAllowedHitUrl(QString::fromLatin1(url)), allowed) << url;
}

} // namespace

} // namespace analytics
