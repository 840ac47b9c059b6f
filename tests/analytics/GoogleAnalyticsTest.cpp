/*
 * Runs the client against a local recording server and checks what arrives there, what is held
 * back, and what is written to the ini file. A test sets up the hooks, clock, network state or
 * files first, then gets the client from GoogleAnalyticsInstance, which takes its settings again
 * on every call. It then makes a hit and waits, because the request goes out after the call has
 * returned, and only then looks at the recorded requests. The later tests cover the shared
 * instance and a shutdown while a reply is still pending.
 */
#include "AnalyticsFixture.h"

#include "analytics/GoogleAnalytics.h"

#include <QRegularExpression>

#include <functional>

namespace analytics::test {

namespace {

using Lines = std::vector<std::pair<QString, QString>>;

// Both the order and the count matter: the page view test compares the whole list of names, and
// ownParams skips as many parameters as there are names here. A parameter added to every hit has
// to be added here as well, or ownParams cuts in the wrong place.
const QStringList kCommonNames = {
    QStringLiteral("v"),    QStringLiteral("tid"), QStringLiteral("cid"), QStringLiteral("uid"),
    QStringLiteral("ul"),   QStringLiteral("sr"),  QStringLiteral("uap"), QStringLiteral("uapv"),
    QStringLiteral("uapa"), QStringLiteral("an"),  QStringLiteral("ds"),  QStringLiteral("geoid"),
    QStringLiteral("de"),   QStringLiteral("sd"),  QStringLiteral("gtm"), QStringLiteral("uaw"),
    QStringLiteral("_s"),   QStringLiteral("sid"), QStringLiteral("sct"), QStringLiteral("seg"),
    QStringLiteral("_ee"),  QStringLiteral("_ss"),
};

// The parameters after the common ones.
Lines ownParams(const RecordedRequest& request)
{
    // Cuts by position and does not look at the names skipped. With 22 common names, a page view
    // of 25 parameters leaves "en", "dl" and "dt". A request with 22 or fewer gives an empty list,
    // which is what a hit with nothing of its own should give.
    const Lines all = request.params();
    return all.size() > std::size_t(kCommonNames.size())
               ? Lines(all.begin() + kCommonNames.size(), all.end())
               : Lines();
}

// Returns the first match as a pointer into the caller's vector, so that vector must outlive it
// and stay unchanged. A request that lacks the name cannot match, since an empty optional is equal
// to no string. The result is nullptr when nothing matches, and callers assert on that before they
// use it.
const RecordedRequest* findBy(const std::vector<RecordedRequest>& requests, const QString& name,
                              const QString& value)
{
    for (const RecordedRequest& r : requests)
        if (r.param(name) == value)
            return &r;
    return nullptr;
}

using AnalyticsClient = AnalyticsFixture;

TEST_F(AnalyticsClient, PageViewSendsTheCommonParametersInOrderWithTheHeaders)
{
    GoogleAnalyticsInstance()->PageView(QStringLiteral("TfrmTeste"),
                                        QStringLiteral("Título da tela"));
    const auto requests = server_.waitFor(1, kArrival);
    // An assertion that ends the test, because waitFor also returns at its time limit with fewer
    // requests, and requests[0] must exist below.
    ASSERT_EQ(requests.size(), 1u);
    const RecordedRequest& r = requests[0];

    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.path(), "/g/collect");
    QStringList expectedNames = kCommonNames;
    expectedNames << QStringLiteral("en") << QStringLiteral("dl") << QStringLiteral("dt");
    EXPECT_EQ(r.paramNames(), expectedNames);

    // A missing parameter becomes an empty string here, so it fails the comparison instead of
    // being read from an empty optional.
    const QString sid = r.param(QStringLiteral("sid")).value_or(QString());
    EXPECT_EQ(sid, QStringLiteral("1700000000"));
    // The client id has to be ten digits, the first from 1 to 7 and the others from 0 to 8, then a
    // dot and the same number as "sid". The anchors rule out anything before or after.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[1-7][0-8]{9}\\.1700000000$"))
                    .match(r.param(QStringLiteral("cid")).value_or(QString()))
                    .hasMatch());
    // These are decoded values. "cid" and "sid" are left out because they are checked above, and
    // "_ss" because it has a test of its own.
    const Lines fixed = {
        {"v", "2"},
        {"tid", kMeasurementId},
        {"uid", "USUARIO"},
        {"ul", "pt-br"},
        {"sr", "1920x1080"},
        {"uap", "Windows 10"},
        {"uapv", "19045"},
        {"uapa", "arIntelX64"},
        {"an", kAppName + u' ' + kVersion},
        {"ds", "app"},
        {"geoid", "São Paulo,SP,Brasil"},
        {"de", "UTF-8"},
        {"sd", "32-bits"},
        {"gtm", "2oeb90"},
        {"uaw", "0"},
        {"_s", "1"},
        {"sct", "1"},
        {"seg", "1"},
        {"_ee", "1"},
        {"en", "page_view"},
        {"dl", "TfrmTeste"},
        {"dt", "Título da tela"},
    };
    for (const auto& [name, value] : fixed)
        EXPECT_EQ(r.param(name), value) << name.toStdString();
    // Blanks as %20 and accents as UTF-8, in the address itself.
    EXPECT_TRUE(r.rawQuery().contains("&geoid=S%C3%A3o%20Paulo,SP,Brasil&"));
    // Matching at the end of the query also shows that "dt" is the last parameter.
    EXPECT_TRUE(r.rawQuery().endsWith("&dt=T%C3%ADtulo%20da%20tela"));

    std::vector<std::pair<QByteArray, QByteArray>> ours;
    // Lower case, because the server stores header names that way.
    const QList<QByteArray> names = {"authority",          "accept",         "accept-language",
                                     "content-length",     "sec-ch-ua",      "sec-ch-ua-mobile",
                                     "sec-ch-ua-platform", "sec-fetch-mode", "sec-fetch-site"};
    // Headers with other names are passed over, so they cannot break the comparison. Those kept
    // stay in order of arrival, and one sent twice would show up as an extra entry.
    for (const auto& header : r.headers)
        if (names.contains(header.first))
            ours.push_back(header);
    const std::vector<std::pair<QByteArray, QByteArray>> expectedHeaders = {
        {"authority", "127.0.0.1"},
        {"accept", "*/*"},
        {"accept-language", "pt-BR,pt;q=0.9,en-US;q=0.8,en;q=0.7"},
        {"content-length", "0"},
        {"sec-ch-ua", "\"Gerador Teste\";v=\"2025.1.0.7\""},
        {"sec-ch-ua-mobile", "?0"},
        {"sec-ch-ua-platform", "\"Windows\""},
        {"sec-fetch-mode", "no-cors"},
        {"sec-fetch-site", "cross-site"},
    };
    EXPECT_EQ(ours, expectedHeaders);
}

TEST_F(AnalyticsClient, HitCounterCountsEveryHitAlsoThoseNotSent)
{
    const auto client = GoogleAnalyticsInstance();
    const std::pair<const char*, const char*> hits[] = {{"USUARIO", "P1"},
                                                        {"USUARIO", "P2"},
                                                        {"USUARIO", "P3"},
                                                        {"MASTER", "P4"},
                                                        {"USUARIO", "P5"}};
    for (const auto& [user, page] : hits) {
        // The user is changed on the client itself. Another GoogleAnalyticsInstance call would
        // take the user from the hook again and undo the change.
        client->UserID(QString::fromLatin1(user)).PageView(QString::fromLatin1(page), QString());
        // Each hit is finished before the next one is made, so the requests stand in the order of
        // the calls and can be compared by index.
        ASSERT_TRUE(waitForGoogleAnalyticsHits(kHitsDone));
    }
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 4u);
    // The hit for P4 is held back because of its user, yet it takes number 4, so P5 arrives with
    // "seg" 5.
    const std::pair<const char*, const char*> expected[] = {
        {"P1", "1"}, {"P2", "2"}, {"P3", "3"}, {"P5", "5"}};
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].param(QStringLiteral("dl")), QLatin1String(expected[i].first));
        EXPECT_EQ(requests[i].param(QStringLiteral("seg")), QLatin1String(expected[i].second));
    }
}

TEST_F(AnalyticsClient, SessionStartFlagComparesWithTheTimeOfTheLastHit)
{
    const auto client = GoogleAnalyticsInstance();
    struct Step
    {
        std::int64_t now;
        std::function<void()> hit;
        const char* page; // the page whose "_ss" is checked, or none
        const char* ss;
    };
    // The page is captured by value because this parameter is gone by the time the step runs. The
    // client can be captured by reference, as it outlives the steps.
    const auto view = [&](const char* page) {
        return [&client, page] { client->PageView(QString::fromLatin1(page), QString()); };
    };
    // The flag is "0" only if the last hit was in the same second. At 1000 the second view finds
    // 1000 and gets "0", and at 1001 the next one finds 1000 and gets "1". The view after
    // EndSession gets "1" although the clock still shows 1001.
    const Step steps[] = {
        {1000, view("primeira"), "primeira", "1"}, // no hit before
        {1000, view("mesmo_segundo"), "mesmo_segundo", "0"},
        {1001, view("segundo_seguinte"), "segundo_seguinte", "1"},
        {1001, [&] { client->EndSession(); }, nullptr, nullptr},
        {1001, view("depois_do_fim"), "depois_do_fim", "1"}, // the last hit time is 0 again
    };
    for (const Step& step : steps) {
        // The clock is moved only after the previous hit has finished, so no hit can read the time
        // meant for the next step.
        clock_->set(step.now);
        clock_->awaitHitRead();
        step.hit();
        ASSERT_TRUE(waitForGoogleAnalyticsHits(kHitsDone));
    }
    const auto requests = server_.requests();
    // Five steps give five requests: EndSession sends one too, though its flag is not checked.
    ASSERT_EQ(requests.size(), std::size(steps));
    for (const Step& step : steps) {
        if (!step.page)
            continue;
        // Looked up by page, so the check does not depend on the order of arrival.
        const RecordedRequest* r = findBy(requests, QStringLiteral("dl"), step.page);
        ASSERT_NE(r, nullptr) << step.page;
        EXPECT_EQ(r->param(QStringLiteral("_ss")), QString::fromLatin1(step.ss)) << step.page;
    }
}

struct GateCase
{
    const char* name;
    const char* user;
    Network network;
    bool sent;
};

void PrintTo(const GateCase& c, std::ostream* os)
{
    *os << c.name;
}

class AnalyticsGate : public AnalyticsFixture, public testing::WithParamInterface<GateCase>
{
};

TEST_P(AnalyticsGate, SendsOnlyWithAConnectionAndAUserOtherThanMaster)
{
    network_->network = GetParam().network;
    const QString user = QString::fromLatin1(GetParam().user);
    // Set before GoogleAnalyticsInstance is called, which is when the user is read. The hook keeps
    // its own copy of the name and so does not depend on this local variable.
    hooks().usuarioLogin = [user] { return user; };
    GoogleAnalyticsInstance()->PageView(QStringLiteral("TfrmTeste"), QStringLiteral("T"));
    const auto requests = afterHits();
    ASSERT_EQ(requests.size(), GetParam().sent ? 1u : 0u);
    if (GetParam().sent) {
        EXPECT_EQ(requests[0].param(QStringLiteral("uid")), user);
    }
}

// The comparison with MASTER respects case but ignores blanks around the name: "master" is sent, "
// MASTER " is not. A user made of blanks alone counts as no user. A network query that fails is
// treated like being offline.
INSTANTIATE_TEST_SUITE_P(
    Users, AnalyticsGate,
    testing::Values(GateCase{"user", "USUARIO", Network::Online, true},
                    GateCase{"lowerCaseMaster", "master", Network::Online, true},
                    GateCase{"master", "MASTER", Network::Online, false},
                    GateCase{"masterWithBlanks", "  MASTER ", Network::Online, false},
                    GateCase{"empty", "", Network::Online, false},
                    GateCase{"blanks", "   ", Network::Online, false},
                    GateCase{"offline", "USUARIO", Network::Offline, false},
                    GateCase{"networkQueryFails", "USUARIO", Network::Failing, false}),
    [](const testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

TEST_F(AnalyticsClient, BlankMeasurementIdRaisesOnEveryHitAndQueuesNothing)
{
    // Written before the client is fetched, so that it takes the blank id. Three blanks must count
    // as no id at all.
    writeSettings(QStringLiteral("   "), server_.baseUrl());
    const auto client = GoogleAnalyticsInstance();
    // A new kind of hit belongs in this list, so that its check of the id is covered too.
    const std::function<void()> operations[] = {
        [&] { client->PageView(QStringLiteral("P"), QStringLiteral("T")); },
        [&] { client->FormOpen(QStringLiteral("TfrmTeste")); },
        [&] { client->FirstVisit(QStringLiteral("P"), QStringLiteral("T")); },
        [&] { client->Event(QStringLiteral("acao")); },
        [&] { client->Exception(QStringLiteral("falhou"), true); },
        [&] { client->ScreenView(QStringLiteral("tela")); },
        [&] { client->StartSession(QStringLiteral("P"), QStringLiteral("T")); },
        [&] { client->EndSession(); },
    };
    for (std::size_t i = 0; i < std::size(operations); ++i) {
        try {
            operations[i]();
            // This records a failure without leaving the loop, so the remaining operations are
            // still tried.
            ADD_FAILURE() << "operation " << i << " did not raise";
        } catch (const GoogleAnalyticsError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Google Property ID \"TID\" não informado!"));
        }
    }
    // Once the id is set, the first hit prepared still carries "seg" 1: nothing ran before.
    client->GooglePropertyID(kMeasurementId).PageView(QStringLiteral("P"), QStringLiteral("T"));
    const auto requests = afterHits();
    // One request shows that none of the eight refused calls was sent later, once the id was
    // there. Had they been counted, "seg" would be 9.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param(QStringLiteral("seg")), QStringLiteral("1"));
}

TEST_F(AnalyticsClient, EventSendsItsLinesAsEpParametersInOrderEvenAfterTheCallerFreesThem)
{
    {
        // The inner block destroys the list before the hit is waited for, so the client must not
        // keep a reference to it.
        ParamList params;
        params.add(QStringLiteral("bimestre"), QStringLiteral("3"))
            .add(QStringLiteral("vazio"), QString())
            .add(QStringLiteral("Município"), QStringLiteral("Sé & Cia = 1"));
        GoogleAnalyticsInstance()->Event(QStringLiteral("gerou_arquivo"), params);
    }
    const auto requests = afterHits();
    ASSERT_EQ(requests.size(), 1u);
    // Three lines go in and two come out, because "vazio" has no value and is dropped. Each name
    // gets the prefix "ep.", and the "&" and "=" inside a value arrive as part of it.
    const Lines expected = {
        {"en", "gerou_arquivo"}, {"ep.bimestre", "3"}, {"ep.Município", "Sé & Cia = 1"}};
    EXPECT_EQ(ownParams(requests[0]), expected);
}

struct HitCase
{
    const char* name;
    // The table of cases is built before a test has its client, so a case holds a function and the
    // test passes the client to it.
    std::function<void(IGoogleAnalytics&)> hit;
    Lines expected; // the parameters after the common ones
};

void PrintTo(const HitCase& c, std::ostream* os)
{
    *os << c.name;
}

class AnalyticsHits : public AnalyticsFixture, public testing::WithParamInterface<HitCase>
{
};

TEST_P(AnalyticsHits, SendTheirOwnParametersAfterTheCommonOnes)
{
    // The parameter is a reference to the interface, so a case can use only what IGoogleAnalytics
    // offers.
    GetParam().hit(*GoogleAnalyticsInstance());
    const auto requests = afterHits();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(ownParams(requests[0]), GetParam().expected);
}

// "ep.fatal" is "-1" for true and "0" for false, and an empty description is left out altogether.
// An event without an action is still sent, but with the common parameters alone, hence the empty
// list in its case.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AnalyticsHits,
    testing::Values(
        HitCase{"fatalException",
                [](IGoogleAnalytics& c) { c.Exception(QStringLiteral("Acesso negado"), true); },
                {{"en", "error"}, {"ep.description", "Acesso negado"}, {"ep.fatal", "-1"}}},
        HitCase{"exception",
                [](IGoogleAnalytics& c) { c.Exception(QString(), false); },
                {{"en", "error"}, {"ep.fatal", "0"}}},
        HitCase{"screenViewTakesTheNameSetWhenItRuns",
                [](IGoogleAnalytics& c) {
                    // Changed on the client that the test already holds, because a further
                    // GoogleAnalyticsInstance call would put the configured name back.
                    c.AppInfo()->AppName(QStringLiteral("Outro Nome"));
                    c.ScreenView(QStringLiteral("Principal"));
                },
                {{"en", "screen_view"},
                 {"ep.app_name", "Outro Nome"},
                 {"ep.screen_name", "Principal"}}},
        HitCase{"formOpenHasNoTitle",
                [](IGoogleAnalytics& c) { c.FormOpen(QStringLiteral("TfrmGerarBimestral")); },
                {{"en", "page_view"}, {"dl", "TfrmGerarBimestral"}}},
        HitCase{"firstVisit",
                [](IGoogleAnalytics& c) {
                    c.FirstVisit(QStringLiteral("TfrmPrincipal"), QStringLiteral("Início"));
                },
                {{"en", "first_visit"}, {"dl", "TfrmPrincipal"}, {"dt", "Início"}}},
        HitCase{"eventWithoutAction", [](IGoogleAnalytics& c) { c.Event(QString()); }, {}}),
    [](const testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

TEST_F(AnalyticsClient, PageNameWithAmpersandAndEqualsArrivesAsOneParameter)
{
    // The title looks encoded already but must arrive letter for letter, so its "%" has to be
    // encoded as well.
    GoogleAnalyticsInstance()->PageView(QStringLiteral("TfrmA&x=1"), QStringLiteral("50%20#c"));
    const auto requests = afterHits();
    ASSERT_EQ(requests.size(), 1u);
    const Lines expected = {{"en", "page_view"}, {"dl", "TfrmA&x=1"}, {"dt", "50%20#c"}};
    EXPECT_EQ(ownParams(requests[0]), expected);
    // With a bare "&" the server would split the page name into dl=TfrmA and a separate x=1.
    EXPECT_FALSE(requests[0].param(QStringLiteral("x")).has_value());
}

TEST_F(AnalyticsClient, StartSessionSendsAFirstVisitOnTheFirstRunOnly)
{
    // The accents are single bytes, E7 and E3, and not UTF-8. Together with the comment line, the
    // CRLF line ends and the blanks around "=" they must survive the rewrite byte for byte.
    const QByteArray original = "; Configura\xE7\xE3o\r\n[TALV]\r\nAno=2024\r\n\r\n[LOGIN]\r\n"
                                "Usuario = ADMIN\r\n";
    writeIni(original);

    GoogleAnalyticsInstance()->StartSession(QStringLiteral("TfrmPrincipal"),
                                            QStringLiteral("Principal"));
    auto requests = afterHits();
    // The ini file has no first_open yet, so one call makes two hits, session_start and
    // first_visit.
    ASSERT_EQ(requests.size(), 2u);
    // Found by event name, so either of the two may arrive first.
    const RecordedRequest* start =
        findBy(requests, QStringLiteral("en"), QStringLiteral("session_start"));
    ASSERT_NE(start, nullptr);
    const Lines expectedStart = {{"en", "session_start"},      {"ep.user_city", "São Paulo"},
                                 {"ep.user_region", "SP"},     {"ep.user_country", "Brasil"},
                                 {"ep.app_version", kVersion}, {"ep.user_login", "USUARIO"}};
    EXPECT_EQ(ownParams(*start), expectedStart);
    const RecordedRequest* visit =
        findBy(requests, QStringLiteral("en"), QStringLiteral("first_visit"));
    ASSERT_NE(visit, nullptr);
    EXPECT_EQ(visit->param(QStringLiteral("dl")), QStringLiteral("TfrmPrincipal"));
    EXPECT_EQ(visit->param(QStringLiteral("dt")), QStringLiteral("Principal"));

    // The missing section goes after the existing text, with the file's own CRLF line ends and
    // with the city in the same one-byte encoding. first_open is already N, as the first visit has
    // been made.
    const QByteArray completed = original + "[analytics]\r\ncidade=S\xE3o Paulo\r\nestado=SP\r\n"
                                            "pais=Brasil\r\nfirst_open=N\r\n";
    EXPECT_EQ(iniBytes(), completed);

    // The flag is cleared for the rest of the run ...
    GoogleAnalyticsInstance()->StartSession(QStringLiteral("TfrmPrincipal"), QString());
    // The server counts from the start of the test: two hits before and one session_start now.
    EXPECT_EQ(afterHits().size(), 3u);

    // ... and the next run finds first_open=N.
    finalizeGoogleAnalytics();
    // The old client's hits must be over before the next run begins, or they could mix with the
    // new ones.
    ASSERT_TRUE(waitForGoogleAnalyticsHits(kHitsDone));
    GoogleAnalyticsInstance()->StartSession(QStringLiteral("TfrmPrincipal"), QString());
    // This assignment ends the use of start and visit, which pointed into the old contents.
    requests = afterHits();
    ASSERT_EQ(requests.size(), 4u);
    // Index 3 is certain to be the new hit, since the first three requests were already there
    // before the restart.
    EXPECT_EQ(requests[3].param(QStringLiteral("en")), QStringLiteral("session_start"));
    EXPECT_EQ(iniBytes(), completed);
}

struct IniCase
{
    const char* name;
    QByteArray original;
    // False takes away the city and the state: one hook is missing and the other one throws.
    bool registry;
    const char* geoid;
    QByteArray expected;
};

void PrintTo(const IniCase& c, std::ostream* os)
{
    *os << c.name;
}

class AnalyticsIni : public AnalyticsFixture, public testing::WithParamInterface<IniCase>
{
};

TEST_P(AnalyticsIni, CompletesTheSectionAndKeepsWhatIsThere)
{
    writeIni(GetParam().original);
    if (!GetParam().registry) {
        // Must happen before the client is fetched and the hit is made. A missing hook and a
        // throwing one have to end alike, with an empty value and the hit still sent.
        hooks().cidade = nullptr;
        hooks().estado = []() -> QString { throw std::runtime_error("sem registro"); };
    }
    GoogleAnalyticsInstance()->PageView(QStringLiteral("P"), QStringLiteral("T"));
    const auto requests = afterHits();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param(QStringLiteral("geoid")), QString::fromUtf8(GetParam().geoid));
    // Compares the whole file, so a changed line end, a moved section or a rewritten key fails the
    // test.
    EXPECT_EQ(iniBytes(), GetParam().expected);
}

// Section and key names match whatever their case, so "CIDADE=" counts as present: its empty value
// is kept and used, and only the three missing keys are added. Stored values beat those from the
// hooks, and first_open=S stays S after a page view. Without a registry, the city and state keys
// are left out rather than written empty. An empty file gets CRLF line ends.
INSTANTIATE_TEST_SUITE_P(
    Files, AnalyticsIni,
    testing::Values(
        IniCase{"emptyCityStaysEmpty", "[TALV]\nAno=2024\n[Analytics]\nCIDADE=\n", true,
                ",SP,Brasil",
                "[TALV]\nAno=2024\n[Analytics]\nCIDADE=\nestado=SP\npais=Brasil\nfirst_open=N\n"},
        IniCase{"storedValuesWin",
                "[analytics]\r\ncidade=Natal\r\nestado=RN\r\npais=BR\r\n"
                "first_open=S\r\n[TALV]\r\nAno=2024\r\n",
                true, "Natal,RN,BR",
                "[analytics]\r\ncidade=Natal\r\nestado=RN\r\npais=BR\r\nfirst_open=S\r\n"
                "[TALV]\r\nAno=2024\r\n"},
        IniCase{"noRegistryWritesNeitherCityNorState", "", false, ",,Brasil",
                "[analytics]\r\npais=Brasil\r\nfirst_open=N\r\n"}),
    [](const testing::TestParamInfo<IniCase>& info) { return std::string(info.param.name); });

TEST_F(AnalyticsClient, InstanceIsSharedAndTakesItsSettingsOnEveryCall)
{
    int calls = 0;
    // Succeeds once and then throws, so the first GoogleAnalyticsInstance call gets USUARIO and
    // the second finds no user.
    hooks().usuarioLogin = [&calls]() -> QString {
        if (++calls > 1)
            throw std::runtime_error("sem sessão");
        return QStringLiteral("USUARIO");
    };
    const auto first = GoogleAnalyticsInstance();
    EXPECT_EQ(first->GooglePropertyID(), kMeasurementId);
    EXPECT_EQ(first->UserID(), QStringLiteral("USUARIO"));
    EXPECT_EQ(first->URL(), server_.baseUrl() + QStringLiteral("/g/collect"));
    EXPECT_EQ(first->SystemPlatform(), QStringLiteral("Windows 10"));
    EXPECT_EQ(first->ScreenResolution(), QStringLiteral("1920x1080"));

    // A name set by hand lasts until the next GoogleAnalyticsInstance call, which brings back
    // kAppName below.
    first->AppInfo()->AppName(QStringLiteral("trocado"));
    hooks().versaoExe = [] { return QStringLiteral("2025.2.0.1"); };
    const auto second = GoogleAnalyticsInstance();
    EXPECT_EQ(second.get(), first.get());
    EXPECT_EQ(second->AppInfo()->AppName(), kAppName);
    EXPECT_EQ(second->AppInfo()->AppVersion(), QStringLiteral("2025.2.0.1"));
    // The old user must not linger when the new one cannot be read.
    EXPECT_EQ(second->UserID(), QString()); // reading the user failed

    // New hands out the same instance and sets both ids.
    const auto third = TGoogleAnalytics::New(QStringLiteral("G-OUTRO"), QStringLiteral("U2"));
    EXPECT_EQ(third.get(), first.get());
    EXPECT_EQ(first->GooglePropertyID(), QStringLiteral("G-OUTRO"));
    EXPECT_EQ(first->UserID(), QStringLiteral("U2"));
}

// The server holds its reply this long; the bounds below only tell "did not wait for it" from
// "waited", so a loaded machine does not fail them.
constexpr auto kHold = 20s;

class AnalyticsSlowServer : public AnalyticsFixture
{
protected:
    // The empty certificate and key make this a plain HTTP server; only the hold differs from the
    // default.
    AnalyticsSlowServer() : AnalyticsFixture(RecordingServer::Options{kHold, {}, {}}) {}
};

TEST_F(AnalyticsSlowServer, PageViewReturnsAtOnceAndShutdownIsBounded)
{
    const auto client = GoogleAnalyticsInstance();
    const auto began = std::chrono::steady_clock::now();
    client->PageView(QStringLiteral("TfrmTeste"), QStringLiteral("T"));
    // A quarter of the hold is 5 seconds. A call that waited for the reply would need 20.
    EXPECT_LT(std::chrono::steady_clock::now() - began, kHold / 4);
    // Makes sure the request has reached the server, so the shutdown below really meets a hit in
    // progress.
    ASSERT_EQ(server_.waitFor(1, kArrival).size(), 1u);
    EXPECT_FALSE(waitForGoogleAnalyticsHits(100ms)); // still waiting for the reply

    const auto stopping = std::chrono::steady_clock::now();
    finalizeGoogleAnalytics();
    // The wait may take 5 seconds and the whole shutdown 10, both well short of the 20 that the
    // reply is held back.
    EXPECT_TRUE(waitForGoogleAnalyticsHits(kHold / 4));
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, kHold / 2);
    // The hit let go of the client.
    EXPECT_EQ(client.use_count(), 1);
}

} // namespace

} // namespace analytics::test
