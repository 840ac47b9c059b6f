#pragma once

#include "platform/os/UniqueFd.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>
#include <stdexcept>

#include <sys/types.h>

namespace os {

// The channel cannot be used: an unsafe run-time folder, an unusable name, a socket failure.
class ChannelError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The user's folder for sockets: XDG_RUNTIME_DIR, else privateFolder("/tmp/vizid-<uid>").
QString userRuntimeFolder();

// The folder, created with mode 0700 when missing; refused (ChannelError) unless it is a real
// folder (not a link) of this user that nobody else can enter.
QString privateFolder(const QString& path);

// Path of the socket the main module listens on under `name`, a single file name.
QString mainModuleSocketPath(const QString& name);

// The user id of the process at the other end of a connected local socket.
uid_t peerUid(int fd);

// The main module's local socket: one sequenced packet per request, one per reply. A listener
// of another user counts as no main module at all.
class MainModuleChannel
{
public:
    enum class State { Connected, NotRunning, OtherUser };

    // Connects without waiting; throws ChannelError on anything but a missing or dead listener.
    explicit MainModuleChannel(const QString& name);

    State state() const { return state_; }

    // Sends the request and waits at most `timeout` for one reply of exactly `replySize` bytes.
    // Nothing when the wait runs out, the peer goes away, or the first reply has another size.
    std::optional<QByteArray> exchange(const QByteArray& request, qsizetype replySize,
                                       std::chrono::milliseconds timeout);

private:
    UniqueFd socket_;
    State state_ = State::NotRunning;
};

} // namespace os
