/*
 * Turns a filled hit into one request. Execute asks the client for the common parameters, lets the
 * concrete hit add its own, collects the body lines and hands both lists to the client's
 * SendRequest. The setters take no lock, so a hit must be complete before an invoker starts it.
 */
#include "analytics/GoogleAnalyticsHits.h"

#include "analytics/GoogleAnalytics.h"

namespace analytics {

ICommand& THit::Execute()
{
    // Holding this pointer keeps the client alive until SendRequest returns, even if its other
    // owners let go meanwhile.
    const std::shared_ptr<IGoogleAnalytics> parent = FParent.lock();
    if (!parent)
        return *this;
    ParamList params;
    parent->PrepareParams(params);
    SetOwnParams(params);
    ParamList body;
    // The result of BodyLines picks the argument: an event without lines still passes an empty
    // list, while a page view, which keeps the default BodyLines, passes null.
    parent->SendRequest(params, BodyLines(*parent, body) ? &body : nullptr);
    return *this;
}

bool THit::BodyLines(IGoogleAnalytics&, ParamList&) const
{
    return false;
}

// Event

std::shared_ptr<IGoogleEvent>
TGoogleAnalyticsEvent::New(const std::shared_ptr<IGoogleAnalytics>& AParent)
{
    return std::make_shared<TGoogleAnalyticsEvent>(Key{}, AParent);
}

IGoogleEvent& TGoogleAnalyticsEvent::Action(const QString& Value)
{
    FAction = Value;
    return *this;
}

IGoogleEvent& TGoogleAnalyticsEvent::EventParams(const ParamList& Value)
{
    FParams = Value;
    return *this;
}

IGoogleEvent& TGoogleAnalyticsEvent::EventParam(const QString& Name, const QString& Value)
{
    // Adds to the lines already there. A later call to EventParams with a list discards this line;
    // an earlier one leaves its copied lines in place beside it.
    FParams.add(Name, Value);
    return *this;
}

void TGoogleAnalyticsEvent::SetOwnParams(ParamList& Params) const
{
    Params.setValue(QStringLiteral("en"), FAction);
}

bool TGoogleAnalyticsEvent::BodyLines(IGoogleAnalytics&, ParamList& Body) const
{
    // Copies the list, so the hit keeps its own lines and yields the same ones if executed again.
    Body = FParams;
    return true;
}

// Exception

std::shared_ptr<IGoogleException>
TGoogleAnalyticsException::New(const std::shared_ptr<IGoogleAnalytics>& AParent)
{
    return std::make_shared<TGoogleAnalyticsException>(Key{}, AParent);
}

IGoogleException& TGoogleAnalyticsException::Description(const QString& Value)
{
    FDescription = Value;
    return *this;
}

IGoogleException& TGoogleAnalyticsException::isFatal(bool Value)
{
    FisFatal = Value;
    return *this;
}

void TGoogleAnalyticsException::SetOwnParams(ParamList& Params) const
{
    Params.setValue(QStringLiteral("en"), QStringLiteral("error"));
}

bool TGoogleAnalyticsException::BodyLines(IGoogleAnalytics&, ParamList& Body) const
{
    Body.add(QStringLiteral("description"), FDescription);
    // The flag travels as text: isFatal(true) gives "-1", and a hit whose flag was never set gives
    // "0".
    Body.add(QStringLiteral("fatal"), FisFatal ? QStringLiteral("-1") : QStringLiteral("0"));
    return true;
}

// Page view and first visit

std::shared_ptr<IGooglePageView>
TGoogleAnalyticsPageView::New(const std::shared_ptr<IGoogleAnalytics>& AParent)
{
    return std::make_shared<TGoogleAnalyticsPageView>(Key{}, AParent);
}

std::shared_ptr<IGoogleFirstVisit>
TGoogleAnalyticsFirstVisit::New(const std::shared_ptr<IGoogleAnalytics>& AParent)
{
    return std::make_shared<TGoogleAnalyticsFirstVisit>(Key{}, AParent);
}

// Screen view

std::shared_ptr<IGoogleScreenView>
TGoogleAnalyticsScreenView::New(const std::shared_ptr<IGoogleAnalytics>& AParent)
{
    return std::make_shared<TGoogleAnalyticsScreenView>(Key{}, AParent);
}

IGoogleScreenView& TGoogleAnalyticsScreenView::ScreenName(const QString& Value)
{
    FScreenName = Value;
    return *this;
}

void TGoogleAnalyticsScreenView::SetOwnParams(ParamList& Params) const
{
    Params.setValue(QStringLiteral("en"), QStringLiteral("screen_view"));
}

bool TGoogleAnalyticsScreenView::BodyLines(IGoogleAnalytics& Parent, ParamList& Body) const
{
    // Asked for when the hit runs, not when it is built, so a name changed in between is the one
    // sent. Without application information the app_name line is still added, with an empty value.
    const std::shared_ptr<IGoogleAppInfo> appInfo = Parent.AppInfo();
    Body.add(QStringLiteral("app_name"), appInfo ? appInfo->AppName() : QString());
    Body.add(QStringLiteral("screen_name"), FScreenName);
    return true;
}

} // namespace analytics
