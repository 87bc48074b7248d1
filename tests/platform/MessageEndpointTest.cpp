/*
 * Tests for the local message endpoint: a listener with a handle and optional class name.
 * SendDataMessage delivers a number, a sender handle and bytes to it and returns the handler's
 * answer, or nullopt when nothing answers. By default handlers run on a thread of the endpoint,
 * hence the mutex below. In CallersLoop mode the owner polls Descriptor() and calls ServePending,
 * and a send from that same thread is delivered directly.
 */
#include "platform/MessageEndpoint.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <mutex>
#include <poll.h>
#include <thread>
#include <vector>

namespace subvane {
namespace {

class MessageEndpointTest : public ::testing::Test {
protected:
    // Endpoints are created under a per-test runtime folder.
    void SetUp() override { ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1); }
    test::TempDir runtime;
};

// Records each call to a handler for later checks.
struct Received {
    std::uint32_t dwData;
    TWindowHandle from;
    std::string bytes;
};

TEST_F(MessageEndpointTest, DeliversAndReturnsTheHandlersAnswer) {
    std::mutex mutex;
    std::vector<Received> received;
    TMessageEndpoint endpoint([&](std::uint32_t dwData, TWindowHandle from, std::string_view bytes) {
        std::lock_guard lock(mutex);
        received.push_back({dwData, from, std::string(bytes)});
        // The answer depends on dwData, which shows that each send gets its own handler's result.
        return dwData == 0 ? 1 : 0;
    });
    ASSERT_NE(endpoint.Handle(), 0u);
    // These 33 bytes end in a NUL, which must arrive intact.
    const std::string text("/usr/bin/napisy\r\n/filmy/a b.avi\r\n\0", 33);
    EXPECT_EQ(SendDataMessage(endpoint.Handle(), 0, text, 77), 1);
    EXPECT_EQ(SendDataMessage(endpoint.Handle(), 5, "x"), 0);
    std::lock_guard lock(mutex);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].bytes, text);
    // The last argument to SendDataMessage is passed through as the sender handle.
    EXPECT_EQ(received[0].from, 77u);
    EXPECT_EQ(received[1].dwData, 5u);
}

TEST_F(MessageEndpointTest, NobodyListeningMeansNoAnswer) {
    EXPECT_EQ(SendDataMessage(0, 0, "x"), std::nullopt);
    // A handle that no endpoint owns gives no answer, just as handle 0 does.
    EXPECT_EQ(SendDataMessage(12345, 0, "x"), std::nullopt);
    TMessageEndpoint endpoint([](auto, auto, auto) { return 1; });
    // A payload one byte over kMaxMessageBytes is not delivered.
    EXPECT_EQ(SendDataMessage(endpoint.Handle(), 0, std::string(kMaxMessageBytes + 1, 'x')), std::nullopt);
}

TEST_F(MessageEndpointTest, FoundByClassNameWhileItListens) {
    EXPECT_EQ(FindWindowEndpoint("TSubvaneFrm"), 0u);
    TWindowHandle first;
    {
        TMessageEndpoint endpoint([](auto, auto, auto) { return 1; }, "TSubvaneFrm");
        first = endpoint.Handle();
        EXPECT_EQ(FindWindowEndpoint("TSubvaneFrm"), first);
        // Lookup matches the class name; other names find nothing.
        EXPECT_EQ(FindWindowEndpoint("TKolejkaFrm"), 0u);
    }
    // Destroying the endpoint withdraws its name.
    EXPECT_EQ(FindWindowEndpoint("TSubvaneFrm"), 0u);

    // A newer endpoint takes the name over; the older one going away leaves it alone.
    auto older = std::make_unique<TMessageEndpoint>([](auto, auto, auto) { return 1; }, "TSubvaneFrm");
    TMessageEndpoint newer([](auto, auto, auto) { return 2; }, "TSubvaneFrm");
    // Removing the older endpoint must not withdraw the name the newer one holds.
    older.reset();
    EXPECT_EQ(FindWindowEndpoint("TSubvaneFrm"), newer.Handle());
    // The answer of 2 confirms the message reached the newer handler.
    EXPECT_EQ(SendDataMessage(FindWindowEndpoint("TSubvaneFrm"), 0, "x"), 2);
}

TEST_F(MessageEndpointTest, ACallersLoopAnswersOnItsOwnThread) {
    std::thread::id handledOn;
    TMessageEndpoint endpoint(
        [&](auto, auto, std::string_view bytes) {
            handledOn = std::this_thread::get_id();
            return static_cast<std::int32_t>(bytes.size());
        },
        {}, TMessageEndpoint::TServing::CallersLoop);
    endpoint.ServePending(); // nothing waiting: returns at once
    std::optional<std::int32_t> answer;
    std::thread sender([&] { answer = SendDataMessage(endpoint.Handle(), 0, "abc"); });
    pollfd p{endpoint.Descriptor(), POLLIN, 0};
    // Readability of the descriptor signals that a message is waiting; the poll gives up after 5
    // s.
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    endpoint.ServePending();
    sender.join();
    // The handler answers 3, the length of "abc".
    EXPECT_EQ(answer, 3);
    EXPECT_EQ(handledOn, std::this_thread::get_id());
}

TEST_F(MessageEndpointTest, AMessageFromTheServingThreadIsHandedOverDirectly) {
    // The loop that would serve the socket is the sender itself: waiting for it could only time out.
    std::vector<Received> received;
    TMessageEndpoint endpoint(
        [&](std::uint32_t dwData, TWindowHandle from, std::string_view bytes) {
            received.push_back({dwData, from, std::string(bytes)});
            return 7;
        },
        {}, TMessageEndpoint::TServing::CallersLoop);
    // A send from the serving thread bypasses the socket and calls the handler at once; 2000 is a
    // timeout that would otherwise be reached.
    EXPECT_EQ(SendDataMessage(endpoint.Handle(), 3, "abc", 42, 2000), 7);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].dwData, 3u);
    EXPECT_EQ(received[0].from, 42u);
    EXPECT_EQ(received[0].bytes, "abc");
    pollfd p{endpoint.Descriptor(), POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 0), 0); // nothing went through the socket

    // A handler that ends its own endpoint.
    std::unique_ptr<TMessageEndpoint> owned;
    owned = std::make_unique<TMessageEndpoint>(
        [&](auto, auto, auto) {
            // Resetting the pointer destroys the endpoint while its own handler is running; the
            // send must still return the answer.
            owned.reset();
            return 1;
        },
        std::string(), TMessageEndpoint::TServing::CallersLoop);
    EXPECT_EQ(SendDataMessage(owned->Handle(), 0, "x"), 1);
    EXPECT_EQ(owned, nullptr);
}

} // namespace
} // namespace subvane
