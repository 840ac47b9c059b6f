#pragma once

#include <chrono>
#include <functional>

namespace analytics {

// The threads on which hits are sent. Each hit runs on a detached thread of its own that nobody
// joins; the registry only counts them, so that shutdown can wait for them a bounded time and
// then ask the transfers still in flight to stop. Its state is never freed, so a thread that
// outlives the wait touches nothing that is gone.
namespace HitThreads {

// Starts `work` on a new thread and returns at once. Whatever `work` throws ends that thread
// silently. Throws std::system_error when no thread can be made.
void start(std::function<void()> work);

// Waits until no hit thread runs (the calling one aside, when it is a hit thread itself) or the
// time is up; true when none runs.
bool waitIdle(std::chrono::milliseconds timeout);

// Asks every hit thread running now to end its transfer; threads started later are not touched.
void cancelRunning();

// True on a hit thread whose transfer was asked to stop.
bool cancelRequested();

} // namespace HitThreads

} // namespace analytics
