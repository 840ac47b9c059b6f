#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace analytics {

// One GET of a hit: the whole address with its query, the headers in order, and the file of
// certificate authorities to trust instead of the system's (empty: the system's).
struct HitRequest
{
    QString url;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    QString caFile;
};

// True for an https address, and for a plain http one only when its host is this machine.
bool isAllowedHitUrl(const QString& url);

// Sends the request with certificate checks on and returns when the transfer ends, fails, runs
// out of time or the hit thread is asked to stop. The reply is not read; no failure is reported.
void performHitRequest(const HitRequest& request);

} // namespace analytics
