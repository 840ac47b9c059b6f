#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace analytics::test {

// One request as the server received it.
struct RecordedRequest
{
    QByteArray method;
    QByteArray target; // path and query, as sent
    std::vector<std::pair<QByteArray, QByteArray>> headers;

    QByteArray path() const;
    QByteArray rawQuery() const;
    // The query's parameters, each name and value percent-decoded as UTF-8, in order.
    std::vector<std::pair<QString, QString>> params() const;
    std::optional<QString> param(const QString& name) const;
    QStringList paramNames() const;
};

// An HTTP server on 127.0.0.1 on a port the system chooses, run on a thread of its own with
// blocking sockets. It records each request, answers 204 after an optional hold, and with a
// certificate and key (PEM) speaks TLS.
class RecordingServer
{
public:
    struct Options
    {
        std::chrono::milliseconds hold{0};
        QByteArray certificatePem;
        QByteArray privateKeyPem;
    };

    RecordingServer();
    explicit RecordingServer(Options options);
    ~RecordingServer();
    RecordingServer(const RecordingServer&) = delete;
    RecordingServer& operator=(const RecordingServer&) = delete;

    bool listening() const { return port_ != 0; }
    QString baseUrl() const;

    // Waits until `count` requests have arrived or the time is up; returns those recorded.
    std::vector<RecordedRequest> waitFor(std::size_t count, std::chrono::milliseconds timeout);
    std::vector<RecordedRequest> requests() const;
    // Waits until `count` TLS handshakes have failed or the time is up; returns how many did.
    int waitForHandshakeFailures(int count, std::chrono::milliseconds timeout);

private:
    void run(std::promise<std::uint16_t>& ready);
    void serve(long long descriptor);
    void record(RecordedRequest request);

    Options options_;
    std::atomic<bool> stop_{false};
    std::uint16_t port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<RecordedRequest> requests_;
    int handshakeFailures_ = 0;
    std::thread thread_;
};

} // namespace analytics::test
