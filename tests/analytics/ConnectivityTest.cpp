/*
 * Feeds hand-written routing tables, laid out as Linux gives them in /proc/net/route and
 * /proc/net/ipv6_route, to the two default route checks, so the result does not depend on the
 * machine's own network.
 */
#include "analytics/Connectivity.h"

#include <gtest/gtest.h>

namespace analytics {

namespace {

const QByteArray kHeader = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n";

TEST(AnalyticsConnectivity, FindsAnIpv4DefaultRouteThatIsUp)
{
    // The first two rows differ only in the flags: 0003 has the lowest bit, "up", and 0002 does
    // not.
    const std::pair<QByteArray, bool> cases[] = {
        {kHeader + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\n", true},
        {kHeader + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\n", false}, // down
        {kHeader + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n", false}, // no default
        {kHeader, false},
        {"eth0\t00000000\t010200C0\t0003\n", false}, // the header line is no route
    };
    for (const auto& [table, expected] : cases)
        EXPECT_EQ(hasDefaultRouteIpv4(table), expected) << table.constData();
}

TEST(AnalyticsConnectivity, FindsAnIpv6DefaultRouteThatIsUpOutsideTheLoopback)
{
    // An IPv6 address is 32 hex digits here.
    const QByteArray zero(32, '0');
    const QByteArray hop = "fd000000000000000000000000000001";
    // In the last row the prefix length 40 is hex for 64, so it is a link-local network and not a
    // default route.
    const std::pair<QByteArray, bool> cases[] = {
        {zero + " 00 " + zero + " 00 " + hop + " 00000400 00000002 00000000 00000003 eth0\n", true},
        {zero + " 00 " + zero + " 00 " + zero + " ffffffff 00000001 00000000 00200200 lo\n", false},
        {"fe800000000000000000000000000000 40 " + zero + " 00 " + zero +
             " 00000100 00000002 00000000 00000001 eth0\n",
         false},
    };
    for (const auto& [table, expected] : cases)
        EXPECT_EQ(hasDefaultRouteIpv6(table), expected) << table.constData();
}

} // namespace

} // namespace analytics
