/*
 * A small HTTP or HTTPS server on the loopback address that records each request it can parse and
 * answers with 204. One thread does all the socket work, because Qt sockets belong to the thread
 * that makes them, and it serves one connection at a time. A request is recorded before the reply
 * is held back, so a test can see a hit that is still waiting. Tests get copies made under mutex_,
 * and arrived_ wakes them after each new request or failed handshake.
 */
#include "RecordingServer.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <deque>
#include <future>
#include <memory>

namespace analytics::test {

using namespace std::chrono_literals;

namespace {

// The longest single wait in the loops that watch stop_, so it decides how soon they notice a
// shutdown.
constexpr int kStepMs = 20;
// Applies to the TLS handshake and again to reading the request head.
constexpr auto kReadLimit = 3s;

// Keeps the accepted descriptors instead of wrapping them, so that TLS can be started on them.
class DescriptorServer : public QTcpServer
{
public:
    std::deque<qintptr> pending;

protected:
    void incomingConnection(qintptr descriptor) override { pending.push_back(descriptor); }
};

std::optional<RecordedRequest> parseRequest(const QByteArray& head)
{
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    // A connection that closes without sending anything ends here and is not recorded.
    if (first.size() < 3)
        return std::nullopt;
    RecordedRequest request;
    request.method = first[0];
    request.target = first[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.emplace_back(line.left(colon).trimmed().toLower(),
                                         line.mid(colon + 1).trimmed());
    }
    return request;
}

QString decoded(const QByteArray& part)
{
    // A "+" stays a "+", so a blank must arrive as %20 to be read as one.
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
}

} // namespace

QByteArray RecordedRequest::path() const
{
    const qsizetype mark = target.indexOf('?');
    return mark < 0 ? target : target.left(mark);
}

QByteArray RecordedRequest::rawQuery() const
{
    const qsizetype mark = target.indexOf('?');
    return mark < 0 ? QByteArray() : target.mid(mark + 1);
}

std::vector<std::pair<QString, QString>> RecordedRequest::params() const
{
    std::vector<std::pair<QString, QString>> result;
    const QByteArray query = rawQuery();
    // Splitting an empty query would give one parameter without a name.
    if (query.isEmpty())
        return result;
    for (const QByteArray& pair : query.split('&')) {
        // The query is split before it is decoded, so an encoded "&" or "=" stays inside its
        // value.
        const qsizetype equals = pair.indexOf('=');
        result.emplace_back(decoded(equals < 0 ? pair : pair.left(equals)),
                            equals < 0 ? QString() : decoded(pair.mid(equals + 1)));
    }
    return result;
}

std::optional<QString> RecordedRequest::param(const QString& name) const
{
    for (const auto& [n, v] : params())
        if (n == name)
            return v;
    return std::nullopt;
}

QStringList RecordedRequest::paramNames() const
{
    QStringList names;
    for (const auto& [n, v] : params())
        names << n;
    return names;
}

RecordingServer::RecordingServer() : RecordingServer(Options{}) {}

RecordingServer::RecordingServer(Options options) : options_(std::move(options))
{
    std::promise<std::uint16_t> ready;
    // The port is known only once the server thread listens, so the constructor waits for it and
    // baseUrl can use it afterwards.
    std::future<std::uint16_t> port = ready.get_future();
    thread_ = std::thread([this, &ready] { run(ready); });
    if (port.wait_for(5s) == std::future_status::ready)
        port_ = port.get();
}

RecordingServer::~RecordingServer()
{
    stop_ = true;
    // Destroying a thread that is still joinable would end the program.
    if (thread_.joinable())
        thread_.join();
}

QString RecordingServer::baseUrl() const
{
    const char* scheme = options_.certificatePem.isEmpty() ? "http" : "https";
    return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(port_);
}

void RecordingServer::run(std::promise<std::uint16_t>& ready)
{
    DescriptorServer server;
    // Port 0 lets the system pick a free port, so servers running side by side do not clash.
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        ready.set_value(0);
        return;
    }
    ready.set_value(server.serverPort());
    while (!stop_) {
        bool timedOut = false;
        server.waitForNewConnection(kStepMs, &timedOut);
        // One wait can accept several connections, so the queue is emptied before the next wait.
        while (!server.pending.empty() && !stop_) {
            const qintptr descriptor = server.pending.front();
            server.pending.pop_front();
            serve(descriptor);
        }
    }
}

void RecordingServer::serve(long long descriptor)
{
    const bool tls = !options_.certificatePem.isEmpty();
    std::unique_ptr<QTcpSocket> socket;
    if (tls) {
        auto ssl = std::make_unique<QSslSocket>();
        if (!ssl->setSocketDescriptor(qintptr(descriptor)))
            return;
        // The certificate and key must be in place before the encryption starts.
        ssl->setLocalCertificate(QSslCertificate(options_.certificatePem));
        ssl->setPrivateKey(QSslKey(options_.privateKeyPem, QSsl::Ec));
        ssl->startServerEncryption();
        if (!ssl->waitForEncrypted(int(std::chrono::milliseconds(kReadLimit).count()))) {
            {
                const std::lock_guard lock(mutex_);
                ++handshakeFailures_;
            }
            arrived_.notify_all();
            return;
        }
        socket = std::move(ssl);
    } else {
        socket = std::make_unique<QTcpSocket>();
        if (!socket->setSocketDescriptor(qintptr(descriptor)))
            return;
    }

    QByteArray head;
    const auto deadline = std::chrono::steady_clock::now() + kReadLimit;
    while (!head.contains("\r\n\r\n") && !stop_ && std::chrono::steady_clock::now() < deadline) {
        // Data already buffered is taken first, as waiting would only report new data.
        if (socket->bytesAvailable() > 0 || socket->waitForReadyRead(kStepMs))
            head += socket->readAll();
        // The peer has closed and nothing is left to read, so the head will never be complete.
        if (socket->state() != QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0)
            break;
    }
    if (std::optional<RecordedRequest> request = parseRequest(head))
        record(std::move(*request));

    const auto holdUntil = std::chrono::steady_clock::now() + options_.hold;
    // Sleeps in short steps, so that the destructor can cut a long hold short.
    while (!stop_ && std::chrono::steady_clock::now() < holdUntil)
        std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    // Each connection carries one request, so the client is told to close it.
    socket->write("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    // This thread runs no event loop, so the reply goes out only while it is waited for.
    socket->waitForBytesWritten(500);
    socket->disconnectFromHost();
    if (socket->state() != QAbstractSocket::UnconnectedState)
        socket->waitForDisconnected(200);
}

void RecordingServer::record(RecordedRequest request)
{
    {
        const std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
    }
    // Wakes all waiters, since some may be waiting for handshake failures and others for requests.
    arrived_.notify_all();
}

std::vector<RecordedRequest> RecordingServer::waitFor(std::size_t count,
                                                      std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    // Returns at once if enough requests are already there. After a timeout the result is shorter
    // than count, so callers check its size.
    arrived_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
    return requests_;
}

std::vector<RecordedRequest> RecordingServer::requests() const
{
    const std::lock_guard lock(mutex_);
    return requests_;
}

int RecordingServer::waitForHandshakeFailures(int count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, timeout, [&] { return handshakeFailures_ >= count; });
    return handshakeFailures_;
}

} // namespace analytics::test
