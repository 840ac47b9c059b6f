/*
 * Forwards each request to the static New of the matching concrete class, so callers receive
 * shared pointers and deal only with interfaces. The client given for a hit goes straight to that
 * hit's constructor, which keeps it as a weak reference; nothing is remembered between calls.
 */
#include "analytics/GoogleAnalyticsFactory.h"

namespace analytics {

std::shared_ptr<IGoogleAnalyticsFactory> TGoogleAnalyticsFactory::New()
{
    return std::make_shared<TGoogleAnalyticsFactory>(Key{});
}

std::shared_ptr<IGoogleAppInfo> TGoogleAnalyticsFactory::AppInfo()
{
    // Every call yields a separate object, so values set on one are not seen through another.
    return TGoogleAppInfo::New();
}

std::shared_ptr<IGoogleScreenView>
TGoogleAnalyticsFactory::ScreeView(const std::shared_ptr<IGoogleAnalytics>& AParent)
{
    return TGoogleAnalyticsScreenView::New(AParent);
}

std::shared_ptr<IGooglePageView>
TGoogleAnalyticsFactory::PageView(const std::shared_ptr<IGoogleAnalytics>& AParent)
{
    return TGoogleAnalyticsPageView::New(AParent);
}

std::shared_ptr<IGoogleFirstVisit>
TGoogleAnalyticsFactory::FirstVisit(const std::shared_ptr<IGoogleAnalytics>& AParent)
{
    return TGoogleAnalyticsFirstVisit::New(AParent);
}

std::shared_ptr<IGoogleEvent>
TGoogleAnalyticsFactory::Event(const std::shared_ptr<IGoogleAnalytics>& AParent)
{
    return TGoogleAnalyticsEvent::New(AParent);
}

std::shared_ptr<IGoogleException>
TGoogleAnalyticsFactory::Exception(const std::shared_ptr<IGoogleAnalytics>& AParent)
{
    return TGoogleAnalyticsException::New(AParent);
}

} // namespace analytics
