/*
 * Declares the place where hits come from: a caller takes one here, fills it through its chained
 * setters and gives the command returned by its Send to an invoker. A hit needs the client that
 * will send it, so each hit method takes that client as AParent, while the application information
 * depends on no client.
 */
#pragma once

#include "analytics/GoogleAnalyticsHits.h"
#include "analytics/GoogleAppInfo.h"

#include <memory>

namespace analytics {

class IGoogleAnalytics;

// Makes the hits and the application information; holds nothing.
class IGoogleAnalyticsFactory
{
public:
    virtual ~IGoogleAnalyticsFactory() = default;
    virtual std::shared_ptr<IGoogleAppInfo> AppInfo() = 0;
    virtual std::shared_ptr<IGoogleScreenView>
    ScreeView(const std::shared_ptr<IGoogleAnalytics>& AParent) = 0;
    virtual std::shared_ptr<IGooglePageView>
    PageView(const std::shared_ptr<IGoogleAnalytics>& AParent) = 0;
    virtual std::shared_ptr<IGoogleFirstVisit>
    FirstVisit(const std::shared_ptr<IGoogleAnalytics>& AParent) = 0;
    virtual std::shared_ptr<IGoogleEvent>
    Event(const std::shared_ptr<IGoogleAnalytics>& AParent) = 0;
    virtual std::shared_ptr<IGoogleException>
    Exception(const std::shared_ptr<IGoogleAnalytics>& AParent) = 0;
};

class TGoogleAnalyticsFactory final : public IGoogleAnalyticsFactory
{
    // Private tag for the constructor: make_shared needs that constructor to be public, and code
    // outside the class cannot name the type it takes.
    struct Key
    {
    };

public:
    explicit TGoogleAnalyticsFactory(Key) {}
    static std::shared_ptr<IGoogleAnalyticsFactory> New();

    std::shared_ptr<IGoogleAppInfo> AppInfo() override;
    std::shared_ptr<IGoogleScreenView>
    ScreeView(const std::shared_ptr<IGoogleAnalytics>& AParent) override;
    std::shared_ptr<IGooglePageView>
    PageView(const std::shared_ptr<IGoogleAnalytics>& AParent) override;
    std::shared_ptr<IGoogleFirstVisit>
    FirstVisit(const std::shared_ptr<IGoogleAnalytics>& AParent) override;
    std::shared_ptr<IGoogleEvent> Event(const std::shared_ptr<IGoogleAnalytics>& AParent) override;
    std::shared_ptr<IGoogleException>
    Exception(const std::shared_ptr<IGoogleAnalytics>& AParent) override;
};

} // namespace analytics
