/*
 * Turns usage events of the program into analytics hits and sends them with all their data in the
 * address. A public hit method checks the property id, has the factory build a hit, and hands its
 * command to the invoker; later, on a hit thread, PrepareParams fills in the common parameters and
 * SendRequest adds the event's own and performs the request. Both sides meet in one process-wide
 * ClientState guarded by a mutex. GoogleAnalyticsInstance creates or refreshes the client, and
 * finalizeGoogleAnalytics lets it go and gives running hits a short time to end.
 */
#include "analytics/GoogleAnalytics.h"

#include "analytics/AnalyticsHooks.h"
#include "analytics/BuildURL.h"
#include "analytics/GoogleAnalyticsFactory.h"
#include "analytics/GoogleAnalyticsInvoker.h"
#include "analytics/HitRequest.h"
#include "analytics/HitThreads.h"
#include "platform/ini/IniFile.h"

#include <QRandomGenerator>
#include <QUrl>

#include <cstdint>
#include <mutex>
#include <optional>

namespace analytics {

using namespace std::chrono_literals;

namespace {

// Applied in the client's destructor and again in release, so a shutdown with a stuck hit can wait
// twice this long, about one second.
constexpr auto kDestroyPause = 500ms;
const QString kIniSection = QStringLiteral("analytics");
const QString kIniName = QStringLiteral("TALV.INI");
const QString kCollectPath = QStringLiteral("/g/collect");

// The client's run state, one set per process. Never freed: a hit thread that outlives the
// shutdown wait still finds it.
struct ClientState
{
    // Guards every field below. It is not recursive: code that holds it must not call read, write,
    // UnixNow or an accessor of the client, since each of them locks it again.
    std::mutex mutex;
    QString measurementId;
    QString clientId;
    QString userId;
    QString osName;
    QString osBuild;
    QString architecture;
    QString screenSize;
    QString colorDepth;
    QString city;
    QString region;
    QString country;
    bool firstOpen = false;
    std::int64_t hitCounter = 0;
    std::int64_t sessionId = 0;
    // Clock value of the last hit handed over; 0 before the first hit and after EndSession.
    std::int64_t lastHit = 0;
    QString url;
    QString caFile;
    std::shared_ptr<IGoogleAppInfo> appInfo;
    std::function<std::int64_t()> clock;
    std::shared_ptr<const Connectivity> connectivity;
};

ClientState& state()
{
    static ClientState* instance = new ClientState;
    return *instance;
}

using Lock = std::lock_guard<std::mutex>;

// Returns a copy, so the caller can use it after the lock is gone. Two calls in a row may see
// different states; code that needs several fields to agree takes the lock itself.
template <class T> T read(T ClientState::*member)
{
    ClientState& s = state();
    const Lock lock(s.mutex);
    return s.*member;
}

template <class T> void write(T ClientState::*member, T value)
{
    ClientState& s = state();
    const Lock lock(s.mutex);
    s.*member = std::move(value);
}

// Takes the clock as an argument and locks nothing, so it also serves code that already holds the
// state's mutex. An empty clock falls back to the default wall clock.
std::int64_t readClock(const std::function<std::int64_t()>& clock)
{
    static const std::function<std::int64_t()> kWallClock = defaultHooks().unixNow;
    return clock ? clock() : kWallClock();
}

std::int64_t UnixNow()
{
    // The clock is copied out under the lock and called after it is released.
    return readClock(read(&ClientState::clock));
}

// Ini section "analytics": a missing key is written at once and the stored value taken; a key
// that exists keeps its value, an empty one too.
QString storedOrWritten(ini::IniFile& ini, const QString& key,
                        const std::function<QString()>& valueWhenAbsent)
{
    if (!ini.valueExists(kIniSection, key)) {
        // An unset hook ends in iniValueOrEmpty as an empty value. Nothing is written then, nor
        // when the hook itself throws, so the next start tries again instead of keeping an empty
        // text for good.
        if (!valueWhenAbsent)
            throw GoogleAnalyticsError(QStringLiteral("Cadastro da entidade não disponível."));
        ini.writeString(kIniSection, key, valueWhenAbsent());
    }
    return ini.readString(kIniSection, key);
}

// A failure (no ini folder, no registry, a file that cannot be written) leaves the value empty.
QString iniValueOrEmpty(std::optional<ini::IniFile>& ini, const QString& key,
                        const std::function<QString()>& valueWhenAbsent)
{
    try {
        return ini ? storedOrWritten(*ini, key, valueWhenAbsent) : QString();
    } catch (...) {
        // Swallowed on purpose of the contract above: the constructor goes on with whichever
        // values it could get.
        return {};
    }
}

QString GetCity(std::optional<ini::IniFile>& ini, const Hooks& h)
{
    return iniValueOrEmpty(ini, QStringLiteral("cidade"), h.cidade);
}

QString GetRegion(std::optional<ini::IniFile>& ini, const Hooks& h)
{
    return iniValueOrEmpty(ini, QStringLiteral("estado"), h.estado);
}

QString GetCountry(std::optional<ini::IniFile>& ini)
{
    return iniValueOrEmpty(ini, QStringLiteral("pais"), [] { return QStringLiteral("Brasil"); });
}

// True on the first run (the key is then written with "N") and whenever the key holds "S"; a
// failure counts as a first run.
bool IsFirstOpen(std::optional<ini::IniFile>& ini)
{
    try {
        if (!ini)
            return true;
        const QString key = QStringLiteral("first_open");
        if (!ini->valueExists(kIniSection, key)) {
            // Written before returning, so the next start finds "N" and gets false. If the write
            // fails, the next start counts as a first run again.
            ini->writeString(kIniSection, key, QStringLiteral("N"));
            return true;
        }
        return ini->readString(kIniSection, key) == QLatin1String("S");
    } catch (...) {
        return true;
    }
}

// Without a folder there is no ini object: the texts read from it are then empty and IsFirstOpen
// answers true.
std::optional<ini::IniFile> OpenIni(const Hooks& h)
{
    try {
        if (!h.iniFolder)
            return std::nullopt;
        return ini::IniFile(ini::IniFile::findCaseInsensitive(h.iniFolder(), kIniName));
    } catch (...) {
        return std::nullopt;
    }
}

// Ten digits, the first among 1 to 7 and the others among 0 to 8, then "." and the session id.
void NewClientID()
{
    // The upper limit of bounded is exclusive, hence 8 and 9. A result looks like
    // "4071852630.1735722000".
    QRandomGenerator* random = QRandomGenerator::global();
    QString digits(QChar(u'0' + random->bounded(1, 8)));
    for (int i = 0; i < 9; ++i)
        digits += QChar(u'0' + random->bounded(0, 9));
    // Read before the lock is taken, because UnixNow locks the same mutex. The constructor must
    // have stored the clock by now.
    const std::int64_t session = UnixNow();
    ClientState& s = state();
    const Lock lock(s.mutex);
    s.sessionId = session;
    s.clientId = digits + u'.' + QString::number(session);
}

// Drops every trailing slash first, so a base written with or without one gives the same address.
// An empty base leaves only the path.
QString collectionUrl(QString base)
{
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + kCollectPath;
}

QByteArray quoted(const QString& text)
{
    return '"' + text.toUtf8() + '"';
}

struct InstanceSlot
{
    std::mutex mutex;
    // Lets New find a client that somebody still holds without keeping it alive; once the last
    // owner is gone, lock() gives null and New builds another.
    std::weak_ptr<TGoogleAnalytics> instance; // does not own it
};

InstanceSlot& instanceSlot()
{
    static InstanceSlot* slot = new InstanceSlot;
    return *slot;
}

// Drops the accessor's reference: the client waits for its hits when it goes. A hit that still
// runs holds the client, which then goes with that hit; those get up to the same pause here and
// are then asked to stop. Last, the cached texts are cleared.
void release(std::shared_ptr<IGoogleAnalytics>& client)
{
    // If this was the last reference the destructor runs here, with its own wait, before the wait
    // below. With no client the reset does nothing and the rest still runs, so a second call does
    // no harm.
    client.reset();
    if (!HitThreads::waitIdle(kDestroyPause))
        HitThreads::cancelRunning();
    ClientState& s = state();
    const Lock lock(s.mutex);
    // Hits that are still running can find this null from now on, which is why its users test it
    // first. The ids, place names, clock and connectivity stay until the next construction
    // replaces them.
    s.appInfo.reset();
    s.url.clear();
    s.osName.clear();
    s.osBuild.clear();
    s.architecture.clear();
    s.screenSize.clear();
    s.colorDepth.clear();
}

// The accessor's reference, the one that keeps the client alive.
struct Holder
{
    std::shared_ptr<IGoogleAnalytics> client;
    Holder() = default;
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    // Runs when the process ends; after finalizeGoogleAnalytics the pointer is already null and
    // there is nothing left to release.
    ~Holder()
    {
        if (client)
            release(client);
    }
};

Holder& holder()
{
    static Holder instance;
    return instance;
}

} // namespace

GoogleAnalyticsError::GoogleAnalyticsError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

// Construction

TGoogleAnalytics::TGoogleAnalytics(Key, const QString& AGooglePropertyID, const QString& AUserID)
{
    const Hooks& h = hooks();
    ClientState& s = state();
    {
        // The block ends before NewClientID, which needs the clock stored here and takes the same
        // mutex itself.
        const Lock lock(s.mutex);
        s.measurementId = AGooglePropertyID;
        s.userId = AUserID;
        s.clock = h.unixNow;
        s.connectivity = h.connectivity;
        s.caFile = analyticsSetting(AnalyticsSetting::CaFile);
    }
    std::optional<ini::IniFile> ini = OpenIni(h);
    NewClientID();

    // Hooks, ini file and factory are used with the mutex free, so a slow one does not hold up
    // other threads and one that reads the client's state cannot deadlock. The results wait in
    // locals.
    const SystemInfo system = h.system ? h.system() : SystemInfo{};
    const ScreenInfo screen = h.screen ? h.screen() : ScreenInfo{};
    const QString city = GetCity(ini, h);
    const QString region = GetRegion(ini, h);
    const QString country = GetCountry(ini);
    const bool firstOpen = IsFirstOpen(ini);
    const QString url = collectionUrl(analyticsSetting(AnalyticsSetting::BaseUrl));
    std::shared_ptr<IGoogleAppInfo> appInfo = TGoogleAnalyticsFactory::New()->AppInfo();

    // Stores all the gathered values under one lock, so no reader sees half of them.
    const Lock lock(s.mutex);
    s.osName = system.osName;
    s.osBuild = system.osBuild;
    s.architecture = system.architecture;
    // A screen of 1920 by 1080 at 24 bits gives "1920x1080" and "24-bits"; an unset screen hook
    // gives "0x0" and "0-bits".
    s.screenSize = QString::number(screen.width) + u'x' + QString::number(screen.height);
    s.colorDepth = QString::number(screen.colorDepth) + QStringLiteral("-bits");
    s.hitCounter = 0;
    s.lastHit = 0;
    s.city = city;
    s.region = region;
    s.country = country;
    s.firstOpen = firstOpen;
    s.url = url;
    s.appInfo = std::move(appInfo);
}

TGoogleAnalytics::~TGoogleAnalytics()
{
    // The result is ignored: after the pause destruction goes on, and asking the remaining hits to
    // stop is left to release.
    HitThreads::waitIdle(kDestroyPause);
}

std::shared_ptr<IGoogleAnalytics> TGoogleAnalytics::New(const QString& AGooglePropertyID,
                                                        const QString& AUserID)
{
    InstanceSlot& slot = instanceSlot();
    // Held while the client is built too, so two callers at once cannot make two clients over the
    // same state.
    const std::lock_guard lock(slot.mutex);
    if (std::shared_ptr<TGoogleAnalytics> existing = slot.instance.lock()) {
        // The living client is shared, not rebuilt: only these two values change, for every
        // holder, while the session id, client id and hit counter go on.
        existing->GooglePropertyID(AGooglePropertyID).UserID(AUserID);
        return existing;
    }
    auto created = std::make_shared<TGoogleAnalytics>(Key{}, AGooglePropertyID, AUserID);
    slot.instance = created;
    return created;
}

// Settings

QString TGoogleAnalytics::GooglePropertyID() const
{
    return read(&ClientState::measurementId);
}

IGoogleAnalytics& TGoogleAnalytics::GooglePropertyID(const QString& Value)
{
    // Hits read the state when they are prepared, so one already handed over but not yet prepared
    // carries the new value. The same holds for the client and user ids.
    write(&ClientState::measurementId, Value);
    return *this;
}

QString TGoogleAnalytics::ClienteID() const
{
    return read(&ClientState::clientId);
}

IGoogleAnalytics& TGoogleAnalytics::ClienteID(const QString& Value)
{
    write(&ClientState::clientId, Value);
    return *this;
}

QString TGoogleAnalytics::UserID() const
{
    return read(&ClientState::userId);
}

IGoogleAnalytics& TGoogleAnalytics::UserID(const QString& Value)
{
    write(&ClientState::userId, Value);
    return *this;
}

QString TGoogleAnalytics::SystemPlatform() const
{
    return read(&ClientState::osName);
}

QString TGoogleAnalytics::ScreenResolution() const
{
    return read(&ClientState::screenSize);
}

QString TGoogleAnalytics::URL() const
{
    return read(&ClientState::url);
}

IGoogleAnalytics& TGoogleAnalytics::URL(const QString& Value)
{
    // Used as given: unlike the configured base address, it does not get the collect path added.
    write(&ClientState::url, Value);
    return *this;
}

std::shared_ptr<IGoogleAppInfo> TGoogleAnalytics::AppInfo() const
{
    // Null after release, even for a caller that still holds the client.
    return read(&ClientState::appInfo);
}

// Hit operations

void TGoogleAnalytics::CheckPropertyID() const
{
    // Every public hit method checks this before building anything, so a blank id reaches the
    // caller as an exception and no hit is queued.
    if (GooglePropertyID().trimmed().isEmpty())
        throw GoogleAnalyticsError(QStringLiteral("Google Property ID \"TID\" não informado!"));
}

std::shared_ptr<IGoogleAnalytics> TGoogleAnalytics::self()
{
    // Works only while a shared_ptr owns the client, as New ensures; it cannot be used in the
    // constructor. Each hit gets this reference so that the client outlives it.
    return shared_from_this();
}

void TGoogleAnalytics::HandOver(const std::shared_ptr<ICommand>& command)
{
    TGoogleAnalyticsInvoker::New()->Add(command).Execute();
    // PrepareParams compares its own clock with this time to set "_ss".
    write(&ClientState::lastHit, UnixNow());
}

IGoogleAnalytics& TGoogleAnalytics::Event(const QString& AAction, const ParamList& AParams)
{
    CheckPropertyID();
    // The pattern of all the hit methods: the factory makes the hit bound to this client, its
    // fields are filled, and Send gives the command to hand over. Fields must be set before Send.
    const std::shared_ptr<IGoogleEvent> hit = TGoogleAnalyticsFactory::New()->Event(self());
    hit->Action(AAction).EventParams(AParams);
    HandOver(hit->Send());
    return *this;
}

IGoogleAnalytics& TGoogleAnalytics::Exception(const QString& ADescription, bool AIsFatal)
{
    CheckPropertyID();
    const std::shared_ptr<IGoogleException> hit = TGoogleAnalyticsFactory::New()->Exception(self());
    hit->Description(ADescription).isFatal(AIsFatal);
    HandOver(hit->Send());
    return *this;
}

IGoogleAnalytics& TGoogleAnalytics::ScreenView(const QString& AScreenName)
{
    CheckPropertyID();
    const std::shared_ptr<IGoogleScreenView> hit =
        TGoogleAnalyticsFactory::New()->ScreeView(self());
    hit->ScreenName(AScreenName);
    HandOver(hit->Send());
    return *this;
}

IGoogleAnalytics& TGoogleAnalytics::PageView(const QString& APage, const QString& ATitle)
{
    CheckPropertyID();
    const std::shared_ptr<IGooglePageView> hit = TGoogleAnalyticsFactory::New()->PageView(self());
    hit->Page(APage).Title(ATitle);
    HandOver(hit->Send());
    return *this;
}

IGoogleAnalytics& TGoogleAnalytics::FirstVisit(const QString& APage, const QString& ATitle)
{
    CheckPropertyID();
    const std::shared_ptr<IGoogleFirstVisit> hit =
        TGoogleAnalyticsFactory::New()->FirstVisit(self());
    hit->Page(APage).Title(ATitle);
    HandOver(hit->Send());
    return *this;
}

IGoogleAnalytics& TGoogleAnalytics::FormOpen(const QString& pFormName)
{
    CheckPropertyID();
    const std::shared_ptr<IGooglePageView> hit = TGoogleAnalyticsFactory::New()->PageView(self());
    const std::shared_ptr<IGoogleAppInfo> appInfo = AppInfo();
    // A form counts as a page view with the application's name as host, the form's name as page
    // and an empty title.
    hit->DocumentHostName(appInfo ? appInfo->AppName() : QString()).Page(pFormName).Title({});
    HandOver(hit->Send());
    return *this;
}

IGoogleAnalytics& TGoogleAnalytics::StartSession(const QString& APage, const QString& ATitle)
{
    ParamList params;
    {
        // The block frees the mutex before Event, whose property check and hand-over lock it
        // again.
        ClientState& s = state();
        const Lock lock(s.mutex);
        params.add(QStringLiteral("user_city"), s.city)
            .add(QStringLiteral("user_region"), s.region)
            .add(QStringLiteral("user_country"), s.country)
            .add(QStringLiteral("app_version"), s.appInfo ? s.appInfo->AppVersion() : QString())
            .add(QStringLiteral("user_login"), s.userId);
    }
    Event(QStringLiteral("session_start"), params);
    // Cleared only after the visit is handed over, so if a call above throws, the next session
    // tries again. Later sessions of the same client send no first visit.
    if (read(&ClientState::firstOpen)) {
        FirstVisit(APage, ATitle);
        write(&ClientState::firstOpen, false);
    }
    return *this;
}

IGoogleAnalytics& TGoogleAnalytics::EndSession()
{
    Event(QStringLiteral("session_end"));
    // Must follow Event, which stores the current time through HandOver; in the other order the 0
    // would be lost. With 0 stored, the next hit to be prepared gets "_ss" as "1".
    write(&ClientState::lastHit, std::int64_t{0});
    return *this;
}

// On the hit threads

IGoogleAnalytics& TGoogleAnalytics::PrepareParams(ParamList& Params)
{
    // The whole list is filled under one lock, so its values belong together. "_ss" is "1" only
    // when the clock has passed the last hit: with lastHit 1000, a hit prepared at 1000 gets "0"
    // and one at 1001 gets "1".
    ClientState& s = state();
    const Lock lock(s.mutex);
    // Read under the lock, so that the time of the last hit cannot change between the two.
    const std::int64_t now = readClock(s.clock);
    // The constructor zeroes it, so the first hit carries "seg" 1. Counting happens here, so a hit
    // that SendRequest later drops still uses up a number.
    ++s.hitCounter;
    const auto set = [&Params](const char* name, const QString& value) {
        Params.setValue(QString::fromLatin1(name), value);
    };
    set("v", QStringLiteral("2"));
    set("tid", s.measurementId);
    set("cid", s.clientId);
    set("uid", s.userId);
    set("ul", QStringLiteral("pt-br"));
    set("sr", s.screenSize);
    set("uap", s.osName);
    set("uapv", s.osBuild);
    set("uapa", s.architecture);
    // Runs with the mutex held, so this PrepareParams must not call the client's accessors.
    if (s.appInfo)
        s.appInfo->PrepareParams(Params);
    set("ds", QStringLiteral("app"));
    set("geoid", s.city + u',' + s.region + u',' + s.country);
    set("de", QStringLiteral("UTF-8"));
    set("sd", s.colorDepth);
    set("gtm", QStringLiteral("2oeb90"));
    set("uaw", QStringLiteral("0"));
    set("_s", QStringLiteral("1"));
    set("sid", QString::number(s.sessionId));
    set("sct", QStringLiteral("1"));
    set("seg", QString::number(s.hitCounter));
    set("_ee", QStringLiteral("1"));
    set("_ss", now > s.lastHit ? QStringLiteral("1") : QStringLiteral("0"));
    return *this;
}

IGoogleAnalytics& TGoogleAnalytics::SendRequest(ParamList& pParams, const ParamList* pBody)
{
    // Copied out so that the check, which may read system files, runs without the lock.
    const std::shared_ptr<const Connectivity> connectivity = read(&ClientState::connectivity);
    if (!connectivity || !connectivity->IsConnected())
        return *this;
    const QString user = UserID().trimmed();
    // The hit is dropped silently, with no error for the caller. The comparison is exact after
    // trimming: "MASTER" is dropped, "master" is sent.
    if (user.isEmpty() || user == QLatin1String("MASTER"))
        return *this;

    HitRequest request;
    QString url;
    {
        ClientState& s = state();
        const Lock lock(s.mutex);
        url = s.url;
        request.caFile = s.caFile;
        const QString appName = s.appInfo ? s.appInfo->AppName() : QString();
        const QString appVersion = s.appInfo ? s.appInfo->AppVersion() : QString();
        // Built under the same lock as the address, so both match. The length is "0" because all
        // the data travels in the address, and the host is taken without its port.
        request.headers = {
            {"authority", QUrl(s.url).host().toUtf8()},
            {"accept", "*/*"},
            {"accept-language", "pt-BR,pt;q=0.9,en-US;q=0.8,en;q=0.7"},
            {"content-length", "0"},
            {"sec-ch-ua", quoted(appName) + ";v=" + quoted(appVersion)},
            {"sec-ch-ua-mobile", "?0"},
            {"sec-ch-ua-platform", "\"Windows\""},
            {"sec-fetch-mode", "no-cors"},
            {"sec-fetch-site", "cross-site"},
        };
    }
    // The event's own parameters join the address with a prefix: "user_city" becomes
    // "ep.user_city". They are added to the caller's list, which keeps them afterwards.
    if (pBody) {
        try {
            for (const auto& [name, value] : pBody->lines())
                pParams.setValue(QStringLiteral("ep.") + name, value);
        } catch (...) {
            // The request goes on with the parameters set so far.
        }
    }
    request.url = BuildURL(url, pParams);
    // Called with the mutex free; a slow server would otherwise block every accessor and the other
    // hits.
    performHitRequest(request);
    return *this;
}

// Module operations

std::shared_ptr<IGoogleAnalytics> GoogleAnalyticsInstance()
{
    Holder& h = holder();
    // The user id starts empty and is set below. The application data and the user are refreshed
    // at every call, so a login made after the first call is picked up by the next one.
    if (!h.client)
        h.client = TGoogleAnalytics::New(analyticsSetting(AnalyticsSetting::MeasurementId), {});
    // Can be null when New finds a client that somebody kept through an earlier
    // finalizeGoogleAnalytics, which cleared the application data.
    if (const std::shared_ptr<IGoogleAppInfo> appInfo = h.client->AppInfo()) {
        appInfo->AppName(analyticsSetting(AnalyticsSetting::ApplicationName));
        appInfo->AppVersion(hooks().versaoExe ? hooks().versaoExe() : QString());
    }
    QString user;
    try {
        if (hooks().usuarioLogin)
            user = hooks().usuarioLogin();
    } catch (...) {
        // A failed look-up leaves the user empty, and SendRequest then drops the hits until a
        // later call finds a user.
        user.clear();
    }
    h.client->UserID(user);
    return h.client;
}

void finalizeGoogleAnalytics()
{
    // A later GoogleAnalyticsInstance call goes through New again. A caller that kept its own
    // reference delays the destructor until it lets go.
    release(holder().client);
}

bool waitForGoogleAnalyticsHits(std::chrono::milliseconds timeout)
{
    // Only waits: unlike release, it does not ask hits that are still running to stop.
    return HitThreads::waitIdle(timeout);
}

} // namespace analytics
