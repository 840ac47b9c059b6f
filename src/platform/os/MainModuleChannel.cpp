/*
 * Connects to the main module over a local socket and exchanges one request for one reply of known
 * size. The constructor builds the socket path, connects and checks that the peer runs as the same
 * user, leaving the outcome in state_. exchange() works only in the Connected state. A peer that
 * is absent, gone, late or answering with the wrong size is an ordinary result, while unexpected
 * system errors throw ChannelError.
 */
#include "platform/os/MainModuleChannel.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace os {

namespace {

using Clock = std::chrono::steady_clock;

// Reads errno, so it must be called straight after the failed call, before anything else can
// change it.
[[noreturn]] void fail(const char* what)
{
    throw ChannelError(std::string(what) + ": " + std::strerror(errno));
}

sockaddr_un socketAddress(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    // The comparison is >= so that a terminating zero still fits: with the 108 bytes Linux gives
    // sun_path, the longest path is 107 bytes. The zero itself comes from the initialised struct.
    if (encoded.size() >= qsizetype(sizeof(address.sun_path)))
        throw ChannelError("main-module socket path too long");
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    return address;
}

// Milliseconds left until the deadline, for poll(); 0 once it has passed.
int remaining(Clock::time_point deadline)
{
    // Rounds up, so 0.3 ms left waits 1 ms; rounding down would give poll() a 0 and report a
    // timeout too early. The cap keeps the count within int.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? int(std::min<long long>(left.count(), 1 << 30)) : 0;
}

// Waits for `events` on the socket until the deadline; false when the time ran out.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, remaining(deadline));
        // poll() also returns here for a hang-up or socket error, which the caller's next send()
        // or recv() then reports.
        if (ready > 0)
            return true;
        if (ready == 0)
            return false;
        // After a signal the loop computes the remaining time afresh, so interruptions do not
        // extend the deadline.
        if (errno != EINTR)
            fail("poll");
    }
}

bool peerGone(int error)
{
    return error == EPIPE || error == ECONNRESET || error == ENOTCONN;
}

} // namespace

QString userRuntimeFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (fromEnvironment.startsWith(QLatin1Char('/')))
        return fromEnvironment;

    return privateFolder(QStringLiteral("/tmp/vizid-%1").arg(::geteuid()));
}

QString privateFolder(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        fail("mkdir run-time folder");
    struct stat info
    {
    };
    // lstat() does not follow links, so a symbolic link in the folder's place fails the S_ISDIR
    // test. Any group or other permission is refused too: 0750 & 077 leaves 050, while 0700 leaves
    // 0.
    if (::lstat(encoded.constData(), &info) != 0)
        fail("lstat run-time folder");
    // Someone else may have made the folder first: use it only when it is ours and closed.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
        throw ChannelError("run-time folder is not private to this user");
    return path;
}

QString mainModuleSocketPath(const QString& name)
{
    // A slash or a dot name would lead out of the run-time folder, and a zero character would cut
    // the path short.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QChar(u'\0')))
        throw ChannelError("main-module channel name is not a file name");
    return userRuntimeFolder() + QLatin1Char('/') + name;
}

uid_t peerUid(int fd)
{
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        fail("SO_PEERCRED");
    return credentials.uid;
}

MainModuleChannel::MainModuleChannel(const QString& name)
{
    const sockaddr_un address = socketAddress(mainModuleSocketPath(name));
    // SOCK_SEQPACKET keeps message boundaries, so one recv() takes one whole reply. SOCK_NONBLOCK
    // leaves the waiting to poll(), where the deadline applies.
    socket_ = UniqueFd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket_.valid())
        fail("socket");
    if (::connect(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
        0) {
        // ENOENT means there is no socket file; ECONNREFUSED means a file with nobody listening
        // behind it. Both are the normal case of a main module that is not running.
        if (errno == ENOENT || errno == ECONNREFUSED) {
            socket_.reset();
            state_ = State::NotRunning;
            return;
        }
        fail("connect");
    }
    if (peerUid(socket_.get()) != ::geteuid()) {
        socket_.reset();
        state_ = State::OtherUser;
        return;
    }
    state_ = State::Connected;
}

std::optional<QByteArray> MainModuleChannel::exchange(const QByteArray& request,
                                                      qsizetype replySize,
                                                      std::chrono::milliseconds timeout)
{
    if (state_ != State::Connected)
        throw ChannelError("no main module on this channel");
    // One deadline covers sending and receiving together, so time spent on the send is taken from
    // the wait for the reply.
    const Clock::time_point deadline = Clock::now() + timeout;
    const int fd = socket_.get();

    for (;;) {
        const ssize_t sent = ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
        if (sent == request.size())
            break;
        if (sent >= 0)
            throw ChannelError("request only partly sent");
        if (peerGone(errno))
            return std::nullopt;
        if (errno != EAGAIN && errno != EINTR)
            fail("send");
        if (!waitFor(fd, POLLOUT, deadline))
            return std::nullopt;
    }

    // One byte more than expected shows a reply that is too long.
    QByteArray reply(replySize + 1, '\0');
    for (;;) {
        if (!waitFor(fd, POLLIN, deadline))
            return std::nullopt;
        const ssize_t received = ::recv(fd, reply.data(), size_t(reply.size()), 0);
        if (received >= 0) {
            // With 8 bytes expected the buffer holds 9, so a longer reply is cut to 9 and fails
            // here, as does a shorter one.
            if (received != replySize)
                return std::nullopt;
            reply.truncate(replySize);
            return reply;
        }
        if (peerGone(errno))
            return std::nullopt;
        if (errno != EAGAIN && errno != EINTR)
            fail("recv");
    }
}

} // namespace os
