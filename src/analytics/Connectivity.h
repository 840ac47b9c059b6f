#pragma once

#include <QByteArray>

#include <memory>

namespace analytics {

// Whether the machine has a network connection, asked before every hit is sent. The platform's
// own queries live behind this interface.
class Connectivity
{
public:
    virtual ~Connectivity() = default;
    // May throw; the hit is then dropped.
    virtual bool IsConnected() const = 0;
};

// This machine: a default route (IPv4 or IPv6), otherwise a network interface other than the
// loopback that is up and running.
std::shared_ptr<const Connectivity> systemConnectivity();

// Whether a routing table in the kernel's text form (/proc/net/route, /proc/net/ipv6_route)
// holds a default route that is up.
bool hasDefaultRouteIpv4(const QByteArray& table);
bool hasDefaultRouteIpv6(const QByteArray& table);

} // namespace analytics
