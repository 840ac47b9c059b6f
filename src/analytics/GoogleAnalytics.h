#pragma once

#include "analytics/GoogleAppInfo.h"
#include "analytics/ParamList.h"

#include <QString>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace analytics {

class ICommand;

class GoogleAnalyticsError : public std::runtime_error
{
public:
    explicit GoogleAnalyticsError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// The usage-analytics client. Every setter and every hit operation returns the client, so calls
// chain. A hit operation prepares one hit, starts it on a thread of its own and returns at once;
// only a blank measurement id is reported to the caller, everything that fails later drops the
// hit without a word.
class IGoogleAnalytics
{
public:
    virtual ~IGoogleAnalytics() = default;

    virtual QString GooglePropertyID() const = 0;
    virtual IGoogleAnalytics& GooglePropertyID(const QString& Value) = 0;
    virtual QString ClienteID() const = 0;
    virtual IGoogleAnalytics& ClienteID(const QString& Value) = 0;
    virtual QString UserID() const = 0;
    virtual IGoogleAnalytics& UserID(const QString& Value) = 0;
    virtual QString SystemPlatform() const = 0;
    virtual QString ScreenResolution() const = 0;
    virtual QString URL() const = 0;
    virtual IGoogleAnalytics& URL(const QString& Value) = 0;
    virtual std::shared_ptr<IGoogleAppInfo> AppInfo() const = 0;

    // The hit operations throw GoogleAnalyticsError when the measurement id is blank.
    virtual IGoogleAnalytics& Event(const QString& AAction, const ParamList& AParams) = 0;
    IGoogleAnalytics& Event(const QString& AAction) { return Event(AAction, ParamList()); }
    virtual IGoogleAnalytics& Exception(const QString& ADescription, bool AIsFatal) = 0;
    virtual IGoogleAnalytics& ScreenView(const QString& AScreenName) = 0;
    virtual IGoogleAnalytics& PageView(const QString& APage, const QString& ATitle) = 0;
    virtual IGoogleAnalytics& FirstVisit(const QString& APage, const QString& ATitle) = 0;
    virtual IGoogleAnalytics& FormOpen(const QString& pFormName) = 0;
    virtual IGoogleAnalytics& StartSession(const QString& APage, const QString& ATitle) = 0;
    virtual IGoogleAnalytics& EndSession() = 0;

    // Run on the hit threads.
    virtual IGoogleAnalytics& PrepareParams(ParamList& Params) = 0;
    virtual IGoogleAnalytics& SendRequest(ParamList& pParams, const ParamList* pBody) = 0;
};

// The client's state lives at module level, one set per process, shared by every instance and
// read by the hit threads under one lock; an instance has no fields of its own.
class TGoogleAnalytics final : public IGoogleAnalytics,
                               public std::enable_shared_from_this<TGoogleAnalytics>
{
    struct Key
    {
    };

public:
    // Only New constructs: reads and completes the ini section, draws the client id.
    TGoogleAnalytics(Key, const QString& AGooglePropertyID, const QString& AUserID);
    // Gives the hits still running up to 500 ms.
    ~TGoogleAnalytics() override;
    TGoogleAnalytics(const TGoogleAnalytics&) = delete;
    TGoogleAnalytics& operator=(const TGoogleAnalytics&) = delete;

    // The one instance: constructed on the first call; later calls set its measurement id and
    // user id and return it.
    static std::shared_ptr<IGoogleAnalytics> New(const QString& AGooglePropertyID,
                                                 const QString& AUserID);

    QString GooglePropertyID() const override;
    IGoogleAnalytics& GooglePropertyID(const QString& Value) override;
    QString ClienteID() const override;
    IGoogleAnalytics& ClienteID(const QString& Value) override;
    QString UserID() const override;
    IGoogleAnalytics& UserID(const QString& Value) override;
    QString SystemPlatform() const override;
    QString ScreenResolution() const override;
    QString URL() const override;
    IGoogleAnalytics& URL(const QString& Value) override;
    std::shared_ptr<IGoogleAppInfo> AppInfo() const override;

    using IGoogleAnalytics::Event;
    IGoogleAnalytics& Event(const QString& AAction, const ParamList& AParams) override;
    IGoogleAnalytics& Exception(const QString& ADescription, bool AIsFatal) override;
    IGoogleAnalytics& ScreenView(const QString& AScreenName) override;
    IGoogleAnalytics& PageView(const QString& APage, const QString& ATitle) override;
    IGoogleAnalytics& FirstVisit(const QString& APage, const QString& ATitle) override;
    IGoogleAnalytics& FormOpen(const QString& pFormName) override;
    IGoogleAnalytics& StartSession(const QString& APage, const QString& ATitle) override;
    IGoogleAnalytics& EndSession() override;

    IGoogleAnalytics& PrepareParams(ParamList& Params) override;
    IGoogleAnalytics& SendRequest(ParamList& pParams, const ParamList* pBody) override;

private:
    void CheckPropertyID() const;
    std::shared_ptr<IGoogleAnalytics> self();
    void HandOver(const std::shared_ptr<ICommand>& command);
};

// The shared client, created on the first call from the installation settings; every call sets
// the application name and version and the user id again. Call from the main thread.
std::shared_ptr<IGoogleAnalytics> GoogleAnalyticsInstance();

// End of the run: releases the shared client, gives the hits still running up to 500 ms, asks
// the rest to stop, and clears the cached texts. Also runs at program exit when nobody called it.
void finalizeGoogleAnalytics();

// Waits until no hit runs or the time is up; true when none runs.
bool waitForGoogleAnalyticsHits(std::chrono::milliseconds timeout);

} // namespace analytics
