#include "analytics/HitThreads.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace analytics::HitThreads {

namespace {

struct Registry
{
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;
    std::atomic<std::uint64_t> generation{0};
};

// Deliberately never destroyed: detached threads may still use it while the process ends.
Registry& registry()
{
    static Registry* instance = new Registry;
    return *instance;
}

thread_local bool tIsHitThread = false;
thread_local std::uint64_t tGeneration = 0;

class RunningGuard
{
public:
    RunningGuard() = default;
    RunningGuard(const RunningGuard&) = delete;
    RunningGuard& operator=(const RunningGuard&) = delete;
    ~RunningGuard()
    {
        Registry& r = registry();
        {
            std::lock_guard lock(r.mutex);
            --r.running;
        }
        r.idle.notify_all();
    }
};

} // namespace

void start(std::function<void()> work)
{
    Registry& r = registry();
    const std::uint64_t generation = r.generation.load();
    {
        std::lock_guard lock(r.mutex);
        ++r.running;
    }
    try {
        std::thread([work = std::move(work), generation]() mutable {
            const RunningGuard guard;
            // Destroyed before the guard, so that the hit is gone once the thread is not counted.
            const std::function<void()> job = std::move(work);
            tIsHitThread = true;
            tGeneration = generation;
            try {
                job();
            } catch (...) {
                // A failing hit is dropped without a word; the others go on.
            }
        }).detach();
    } catch (...) {
        {
            std::lock_guard lock(r.mutex);
            --r.running;
        }
        r.idle.notify_all();
        throw;
    }
}

bool waitIdle(std::chrono::milliseconds timeout)
{
    Registry& r = registry();
    const int self = tIsHitThread ? 1 : 0;
    std::unique_lock lock(r.mutex);
    return r.idle.wait_for(lock, timeout, [&] { return r.running <= self; });
}

void cancelRunning()
{
    ++registry().generation;
}

bool cancelRequested()
{
    return tIsHitThread && tGeneration != registry().generation.load();
}

} // namespace analytics::HitThreads
