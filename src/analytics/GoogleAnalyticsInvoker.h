#pragma once

#include "analytics/GoogleAnalyticsHits.h"

#include <memory>
#include <vector>

namespace analytics {

class IInvoker
{
public:
    virtual ~IInvoker() = default;
    virtual IInvoker& Add(const std::shared_ptr<ICommand>& Value) = 0;
    virtual IInvoker& Execute() = 0;
};

// Starts each of its commands, in list order, on a thread of its own and waits for none. The
// thread holds its command, so a hit outlives the invoker.
class TGoogleAnalyticsInvoker final : public IInvoker
{
    struct Key
    {
    };

public:
    explicit TGoogleAnalyticsInvoker(Key) {}
    static std::shared_ptr<IInvoker> New();

    IInvoker& Add(const std::shared_ptr<ICommand>& Value) override;
    IInvoker& Execute() override;

private:
    std::vector<std::shared_ptr<ICommand>> FList;
};

} // namespace analytics
