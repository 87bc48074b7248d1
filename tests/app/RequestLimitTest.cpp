// The limit of unattended requests: never more than the limit in any minute.
#include "app/RequestLimit.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

using namespace std::chrono_literals;
using TClock = TRequestLimit::TClock;

TEST(RequestLimit, NoMoreThanTheLimitInAnySlidingMinute) {
    TRequestLimit limit;
    const TClock::time_point start{};
    EXPECT_EQ(limit.Free(start, 3), 3u);
    limit.Take(start);
    limit.Take(start + 10s);
    limit.Take(start + 20s);
    EXPECT_EQ(limit.Free(start + 30s, 3), 0u);
    EXPECT_EQ(limit.NextFree(start + 30s, 3), start + 1min); // the first start leaves the minute
    EXPECT_EQ(limit.Free(start + 1min, 3), 1u);
    EXPECT_EQ(limit.Free(start + 1min + 20s, 3), 3u);
    EXPECT_EQ(limit.NextFree(start + 2min, 3), start + 2min);
}

TEST(RequestLimit, ALowerLimitHoldsAtOnce) {
    TRequestLimit limit;
    const TClock::time_point start{};
    for (int i = 0; i < 10; ++i)
        limit.Take(start + std::chrono::seconds(i));
    EXPECT_EQ(limit.Free(start + 30s, 2), 0u);
    EXPECT_EQ(limit.Free(start + 30s, 20), 10u);
    EXPECT_EQ(limit.NextFree(start + 30s, 2), start + 1min + 8s); // nine of the ten must leave the minute
}

} // namespace
} // namespace subvane
