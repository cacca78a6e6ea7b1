#include <gtest/gtest.h>

#include "platform/tick_clock.h"

namespace velm {
namespace {

TEST(TickClock, RunsAtTheTimersRate) {
    EXPECT_EQ(TicksAt(0), 0);
    EXPECT_EQ(TicksAt(54924), 0);  // a tick is 54,925.4 microseconds
    EXPECT_EQ(TicksAt(54926), 1);
    EXPECT_EQ(TicksAt(1000000), 18);
    EXPECT_EQ(TicksAt(3600LL * 1000000), 65543);  // an hour: 65,543.3 ticks
    EXPECT_EQ(TicksAt(kMicrosPerPeriod), kTicksPerPeriod);
}

TEST(TickClock, EachTickBeginsAtItsFirstMicrosecond) {
    for (const std::int64_t tick : {1LL, 2LL, 18LL, 1193181LL, 1193183LL, 50000000LL, 3000000000LL}) {
        const std::int64_t at = MicrosAtTick(tick);
        EXPECT_EQ(TicksAt(at), tick) << tick;
        EXPECT_EQ(TicksAt(at - 1), tick - 1) << tick;
    }
}

}  // namespace
}  // namespace velm
