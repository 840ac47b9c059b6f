#pragma once

// Internal to platform/db: calls into the Firebird OO API with its errors turned into fb::Error.

#include "platform/db/Error.h"

#include <firebird/Interface.h>

#include <cerrno>

#include <utility>

namespace fb::detail {

// A status object of the engine, disposed with the scope.
class Status
{
public:
    Status() : raw_(master()->getStatus()), wrapper_(raw_) {}
    ~Status() { raw_->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::ThrowStatusWrapper* get() { return &wrapper_; }

private:
    Firebird::IStatus* raw_;
    Firebird::ThrowStatusWrapper wrapper_;
};

// Runs f(ThrowStatusWrapper*) and converts the engine's exception into fb::Error.
template <class F> decltype(auto) call(F&& f)
{
    Status status;
    // The embedded engine reads errno after calls that succeeded: an interruption an earlier call
    // of the program left there (EINTR) makes it try again for ever, at detach among others.
    errno = 0;
    try {
        return std::forward<F>(f)(status.get());
    } catch (const Firebird::FbException& e) {
        throw Error::fromStatus(e.getStatus());
    }
}

// Releases a reference-counted engine object without throwing.
template <class T> void release(T*& object) noexcept
{
    if (object) {
        object->release();
        object = nullptr;
    }
}

} // namespace fb::detail
