#include "platform/LeftThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace subvane {
namespace {

TEST(LeftThreads, ALeftThreadIsAskedToStopAndJoinedLater) {
    std::atomic<bool> started = false, ended = false;
    std::jthread worker([&](std::stop_token stop) {
        started = true;
        // Work that would go on for a minute unless asked to stop.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!stop.stop_requested() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ended = stop.stop_requested();
    });
    while (!started)
        std::this_thread::yield();
    LeaveThread(std::move(worker)); // returns without waiting
    EXPECT_FALSE(worker.joinable());
    JoinLeftThreads();
    EXPECT_TRUE(ended); // it ended because it was asked to, and was joined
    JoinLeftThreads();  // nothing left: returns at once
}

} // namespace
} // namespace subvane
