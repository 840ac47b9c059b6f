#pragma once

#include "RecordingServer.h"

#include "analytics/AnalyticsHooks.h"
#include "analytics/GoogleAnalytics.h"
#include "support/TempDir.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace analytics::test {

using namespace std::chrono_literals;

inline constexpr auto kArrival = 5s;  // bound on any wait for a request
inline constexpr auto kHitsDone = 5s; // bound on any wait for the hit threads
inline const QString kMeasurementId = QStringLiteral("G-TESTE00000");
inline const QString kAppName = QStringLiteral("Gerador Teste");
inline const QString kVersion = QStringLiteral("2025.1.0.7");

enum class Network { Online, Offline, Failing };

class FakeConnectivity final : public Connectivity
{
public:
    std::atomic<Network> network{Network::Online};
    bool IsConnected() const override
    {
        if (network == Network::Failing)
            throw std::runtime_error("network list unavailable");
        return network == Network::Online;
    }
};

// A clock the test sets. With awaitHitRead(), the next read on the test's thread (the time a
// hit operation records) first waits for one read on a hit thread, which the client makes while
// it holds its lock, so that the hit computes "_ss" against the time of the previous hit.
class TestClock
{
public:
    std::int64_t read()
    {
        std::unique_lock lock(mutex_);
        if (std::this_thread::get_id() != testThread_) {
            ++hitReads_;
            readByHit_.notify_all();
            return now_;
        }
        readByHit_.wait_for(lock, 2s, [&] { return hitReads_ >= awaited_; });
        return now_;
    }
    void set(std::int64_t now)
    {
        const std::lock_guard lock(mutex_);
        now_ = now;
    }
    void awaitHitRead()
    {
        const std::lock_guard lock(mutex_);
        awaited_ = hitReads_ + 1;
    }

private:
    std::mutex mutex_;
    std::condition_variable readByHit_;
    std::thread::id testThread_ = std::this_thread::get_id();
    std::int64_t now_ = 1'700'000'000;
    int hitReads_ = 0;
    int awaited_ = 0;
};

// A test server, an installation settings file pointing at it, a folder for "TALV.INI" and hooks
// with known values. Tear-down releases the client and waits for its hits.
class AnalyticsFixture : public testing::Test
{
protected:
    explicit AnalyticsFixture(RecordingServer::Options options = {});
    void SetUp() override;
    void TearDown() override;

    // Rewrites the settings file; an empty value leaves the key out.
    void writeSettings(const QString& measurementId, const QString& baseUrl,
                       const QString& caFile = {});
    QString iniPath() const;
    void writeIni(const QByteArray& bytes) const;
    QByteArray iniBytes() const;

    // Waits for every hit thread, then returns what the server got.
    std::vector<RecordedRequest> afterHits();

    testsupport::TempDir dir_;
    RecordingServer server_;
    std::shared_ptr<FakeConnectivity> network_ = std::make_shared<FakeConnectivity>();
    std::shared_ptr<TestClock> clock_ = std::make_shared<TestClock>();
};

} // namespace analytics::test
