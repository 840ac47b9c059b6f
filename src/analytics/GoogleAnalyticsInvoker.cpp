/*
 * Collects commands until Execute passes each one to HitThreads in a lambda.
 */
#include "analytics/GoogleAnalyticsInvoker.h"

#include "analytics/HitThreads.h"

namespace analytics {

std::shared_ptr<IInvoker> TGoogleAnalyticsInvoker::New()
{
    return std::make_shared<TGoogleAnalyticsInvoker>(Key{});
}

IInvoker& TGoogleAnalyticsInvoker::Add(const std::shared_ptr<ICommand>& Value)
{
    FList.push_back(Value);
    return *this;
}

IInvoker& TGoogleAnalyticsInvoker::Execute()
{
    // The list is not emptied afterwards, so a second Execute starts the same commands again.
    for (const std::shared_ptr<ICommand>& command : FList)
        HitThreads::start([command] { command->Execute(); });
    return *this;
}

} // namespace analytics
