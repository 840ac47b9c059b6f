/*
 * Sends one HTTP GET through libcurl and keeps the calling thread until the transfer is over. The
 * address is checked first, then the handles, the header list and the options are made ready, and
 * a loop drives the transfer in short steps so that a stop asked through HitThreads is noticed
 * between them. Small local objects own the curl resources and release them in reverse order of
 * declaration. An early return tells the caller nothing.
 */
#include "analytics/HitRequest.h"

#include "analytics/HitThreads.h"

#include <QUrl>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace analytics {

namespace {

constexpr long kConnectTimeoutSeconds = 10;
constexpr long kTransferTimeoutSeconds = 30;
constexpr int kPollMilliseconds = 50;

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
        host == QLatin1String("::1"))
        return true;
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4 || parts.front() != QLatin1String("127"))
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok || n < 0 || n > 255)
            return false;
    }
    return true;
}

// Hits start on separate threads, so call_once lets one of them set curl up while the others wait
// for it to finish.
void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Returning the full byte count tells curl that the data was taken; a smaller number would end the
// transfer with a write error.
size_t discardBody(char*, size_t size, size_t count, void*)
{
    return size * count;
}

struct EasyDeleter
{
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter
{
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
class HeaderList
{
public:
    HeaderList() = default;
    HeaderList(const HeaderList&) = delete;
    HeaderList& operator=(const HeaderList&) = delete;
    ~HeaderList() { curl_slist_free_all(list_); }

    bool append(const QByteArray& line)
    {
        // A failed append returns null and leaves the old list intact, so list_ changes only on
        // success and the destructor can still free what was there.
        curl_slist* next = curl_slist_append(list_, line.constData());
        if (!next)
            return false;
        list_ = next;
        return true;
    }
    curl_slist* get() const { return list_; }

private:
    curl_slist* list_ = nullptr;
};

// Keeps the easy handle inside the multi handle for as long as the transfer lasts.
class Attached
{
public:
    Attached(CURLM* multi, CURL* easy) : multi_(multi), easy_(easy)
    {
        ok_ = curl_multi_add_handle(multi_, easy_) == CURLM_OK;
    }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;
    ~Attached()
    {
        if (ok_)
            curl_multi_remove_handle(multi_, easy_);
    }
    bool ok() const { return ok_; }

private:
    CURLM* multi_;
    CURL* easy_;
    bool ok_ = false;
};

} // namespace

bool isAllowedHitUrl(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && isLoopbackHost(parsed.host());
}

void performHitRequest(const HitRequest& request)
{
    if (!isAllowedHitUrl(request.url))
        return;
    initialiseCurlOnce();

    // The order of the locals matters: attached, declared last, takes the easy handle out of the
    // multi handle first, then multi is cleaned up, and easy goes last.
    const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    const std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi)
        return;

    // curl keeps a pointer to this list without copying it, so the list has to live until the
    // transfer is over.
    HeaderList headers;
    for (const auto& [name, value] : request.headers)
        if (!headers.append(name + ": " + value))
            return;

    const QByteArray url = request.url.toUtf8();
    const bool https =
        QUrl(request.url).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, https ? "https" : "http");
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &discardBody);
    // Keeps curl from using signals for its timeouts, which would disturb the other threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(e, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
    const QByteArray caFile = request.caFile.toLocal8Bit();
    if (!caFile.isEmpty())
        curl_easy_setopt(e, CURLOPT_CAINFO, caFile.constData());

    const Attached attached(multi.get(), e);
    if (!attached.ok())
        return;
    // Starts at 1 only to enter the loop; curl_multi_perform then writes the real count. A failed
    // transfer also brings it to 0. The poll wakes on network activity or after 50 ms, which
    // bounds how long a stop request waits there.
    int running = 1;
    while (running > 0 && !HitThreads::cancelRequested()) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
            return;
        if (running > 0 &&
            curl_multi_poll(multi.get(), nullptr, 0, kPollMilliseconds, nullptr) != CURLM_OK)
            return;
    }
}

} // namespace analytics
