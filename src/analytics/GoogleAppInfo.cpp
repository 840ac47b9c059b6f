/*
 * Keeps the application's descriptive texts behind one mutex, so that one thread can set them
 * while hit threads read them. The getters and setters go through get and set, which lock for a
 * single field; PrepareParams locks once for two fields and adds their combination to a hit's
 * parameters.
 */
#include "analytics/GoogleAppInfo.h"

namespace analytics {

std::shared_ptr<IGoogleAppInfo> TGoogleAppInfo::New()
{
    return std::make_shared<TGoogleAppInfo>(Key{});
}

// The field comes by reference and is read only under the lock; the returned copy is complete
// before the lock is released.
QString TGoogleAppInfo::get(const QString& field) const
{
    const std::lock_guard lock(mutex_);
    return field;
}

IGoogleAppInfo& TGoogleAppInfo::set(QString& field, const QString& value)
{
    const std::lock_guard lock(mutex_);
    field = value;
    return *this;
}

QString TGoogleAppInfo::AppName() const
{
    return get(FAppName);
}

IGoogleAppInfo& TGoogleAppInfo::AppName(const QString& Value)
{
    return set(FAppName, Value);
}

QString TGoogleAppInfo::AppVersion() const
{
    return get(FAppVersion);
}

IGoogleAppInfo& TGoogleAppInfo::AppVersion(const QString& Value)
{
    return set(FAppVersion, Value);
}

QString TGoogleAppInfo::AppID() const
{
    return get(FAppID);
}

IGoogleAppInfo& TGoogleAppInfo::AppID(const QString& Value)
{
    return set(FAppID, Value);
}

QString TGoogleAppInfo::AppInstalerID() const
{
    return get(FAppInstalerID);
}

IGoogleAppInfo& TGoogleAppInfo::AppInstalerID(const QString& Value)
{
    return set(FAppInstalerID, Value);
}

QString TGoogleAppInfo::AppLicense() const
{
    return get(FAppLicense);
}

IGoogleAppInfo& TGoogleAppInfo::AppLicense(const QString& Value)
{
    return set(FAppLicense, Value);
}

QString TGoogleAppInfo::AppEdition() const
{
    return get(FAppEdition);
}

IGoogleAppInfo& TGoogleAppInfo::AppEdition(const QString& Value)
{
    return set(FAppEdition, Value);
}

IGoogleAppInfo& TGoogleAppInfo::PrepareParams(ParamList& Params)
{
    std::unique_lock lock(mutex_);
    // One lock covers both reads, so no setter can run between them. "Demo" and "2.1" give "Demo
    // 2.1"; the space stays even when the version is empty.
    const QString an = FAppName + u' ' + FAppVersion;
    lock.unlock();
    Params.setValue(QStringLiteral("an"), an);
    return *this;
}

} // namespace analytics
