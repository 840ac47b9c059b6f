#include "analytics/Connectivity.h"

#include <QFile>
#include <QList>

#include <ifaddrs.h>
#include <net/if.h>

namespace analytics {

namespace {

constexpr unsigned kRouteUp = 0x0001; // RTF_UP

QByteArray readProcFile(const char* path)
{
    QFile file(QString::fromLatin1(path));
    // Files under /proc report no size: read until the end.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QByteArray> fields(const QByteArray& line)
{
    return line.simplified().split(' ');
}

bool isUp(const QByteArray& hexFlags)
{
    bool ok = false;
    const unsigned flags = hexFlags.toUInt(&ok, 16);
    return ok && (flags & kRouteUp) != 0;
}

bool hasRunningInterface()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (const ifaddrs* a = list; a && !found; a = a->ifa_next) {
        const unsigned flags = a->ifa_flags;
        found = a->ifa_addr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return found;
}

class SystemConnectivity final : public Connectivity
{
public:
    bool IsConnected() const override
    {
        return hasDefaultRouteIpv4(readProcFile("/proc/net/route")) ||
               hasDefaultRouteIpv6(readProcFile("/proc/net/ipv6_route")) || hasRunningInterface();
    }
};

} // namespace

// Iface Destination Gateway Flags ...; a header line first; addresses in hexadecimal.
bool hasDefaultRouteIpv4(const QByteArray& table)
{
    const QList<QByteArray> lines = table.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = fields(lines[i]);
        if (f.size() >= 4 && f[0] != "lo" && f[1] == "00000000" && isUp(f[3]))
            return true;
    }
    return false;
}

// Destination, its prefix length, source, its prefix length, next hop, metric, reference count,
// use count, flags, device; no header line.
bool hasDefaultRouteIpv6(const QByteArray& table)
{
    for (const QByteArray& line : table.split('\n')) {
        const QList<QByteArray> f = fields(line);
        if (f.size() >= 10 && f[9] != "lo" && f[0] == QByteArray(32, '0') && f[1] == "00" &&
            isUp(f[8]))
            return true;
    }
    return false;
}

std::shared_ptr<const Connectivity> systemConnectivity()
{
    static const auto instance = std::make_shared<const SystemConnectivity>();
    return instance;
}

} // namespace analytics
