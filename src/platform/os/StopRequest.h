#pragma once

#include <atomic>

namespace os {

// A request to stop, made by a signal: the signal's handler records the signal's number, and a
// task handed the request reads it between its steps and ends itself cleanly. While a task
// attends to the request, the program leaves its end to that task.
class StopRequest
{
public:
    // Safe inside a signal handler.
    void request(int signal) noexcept { signal_.store(signal, std::memory_order_relaxed); }
    // The signal's number; 0 while none came.
    int signal() const noexcept { return signal_.load(std::memory_order_relaxed); }
    bool attended() const noexcept { return attendances_.load() > 0; }

    // A task attends to the request for its scope.
    class Attendance
    {
    public:
        explicit Attendance(StopRequest& request) : request_(request) { ++request_.attendances_; }
        ~Attendance() { --request_.attendances_; }
        Attendance(const Attendance&) = delete;
        Attendance& operator=(const Attendance&) = delete;

    private:
        StopRequest& request_;
    };

private:
    std::atomic<int> signal_{0};
    std::atomic<int> attendances_{0};
    static_assert(std::atomic<int>::is_always_lock_free);
};

} // namespace os
