#pragma once

#include "analytics/ParamList.h"

#include <QString>

#include <memory>
#include <mutex>

namespace analytics {

// What the hits tell of the application: its name and version go into "an" and the header
// "sec-ch-ua"; the other values are only kept.
class IGoogleAppInfo
{
public:
    virtual ~IGoogleAppInfo() = default;

    virtual QString AppName() const = 0;
    virtual IGoogleAppInfo& AppName(const QString& Value) = 0;
    virtual QString AppVersion() const = 0;
    virtual IGoogleAppInfo& AppVersion(const QString& Value) = 0;
    virtual QString AppID() const = 0;
    virtual IGoogleAppInfo& AppID(const QString& Value) = 0;
    virtual QString AppInstalerID() const = 0;
    virtual IGoogleAppInfo& AppInstalerID(const QString& Value) = 0;
    virtual QString AppLicense() const = 0;
    virtual IGoogleAppInfo& AppLicense(const QString& Value) = 0;
    virtual QString AppEdition() const = 0;
    virtual IGoogleAppInfo& AppEdition(const QString& Value) = 0;
    virtual IGoogleAppInfo& PrepareParams(ParamList& Params) = 0;
};

// The values are set on the caller's thread and read on the hit threads, so each access takes
// the object's lock.
class TGoogleAppInfo final : public IGoogleAppInfo
{
    struct Key
    {
    };

public:
    explicit TGoogleAppInfo(Key) {}
    static std::shared_ptr<IGoogleAppInfo> New();

    QString AppName() const override;
    IGoogleAppInfo& AppName(const QString& Value) override;
    QString AppVersion() const override;
    IGoogleAppInfo& AppVersion(const QString& Value) override;
    QString AppID() const override;
    IGoogleAppInfo& AppID(const QString& Value) override;
    QString AppInstalerID() const override;
    IGoogleAppInfo& AppInstalerID(const QString& Value) override;
    QString AppLicense() const override;
    IGoogleAppInfo& AppLicense(const QString& Value) override;
    QString AppEdition() const override;
    IGoogleAppInfo& AppEdition(const QString& Value) override;
    // "an": the application name, a blank and the application version.
    IGoogleAppInfo& PrepareParams(ParamList& Params) override;

private:
    QString get(const QString& field) const;
    IGoogleAppInfo& set(QString& field, const QString& value);

    mutable std::mutex mutex_;
    QString FAppName;
    QString FAppVersion;
    QString FAppID;
    QString FAppInstalerID;
    QString FAppLicense;
    QString FAppEdition;
};

} // namespace analytics
