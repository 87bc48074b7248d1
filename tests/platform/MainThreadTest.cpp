// The test program's initial thread is the main thread; it drains by hand.
#include "platform/MainThread.h"

#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace subvane {
namespace {

// TearDown clears the wake hook and drains until a call does nothing. It then asserts the queue is
// empty, so no test leaks closures into the next.
class MainThreadTest : public ::testing::Test {
protected:
    void TearDown() override {
        MainThread::SetWakeHook(nullptr);
        while (MainThread::CheckSynchronize(0)) {
        }
        EXPECT_EQ(MainThread::PendingCount(), 0u);
    }
};

TEST_F(MainThreadTest, TheInitialThreadIsTheMainThread) {
    EXPECT_TRUE(MainThread::IsMainThread());
    bool other = true;
    // Only the thread recorded as main reports true.
    std::thread([&] { other = MainThread::IsMainThread(); }).join();
    EXPECT_FALSE(other);
}

TEST_F(MainThreadTest, SynchronizeOnTheMainThreadRunsAtOnce) {
    MainThread::Queue([] {});
    bool ran = false;
    MainThread::Synchronize([&] { ran = true; });
    EXPECT_TRUE(ran);
    // Synchronize on the main thread runs its closure inline and does not drain the queue. The
    // closure queued earlier stays pending until TearDown drains it.
    EXPECT_EQ(MainThread::PendingCount(), 1u); // nothing else was drained
}

TEST_F(MainThreadTest, SynchronizeFromAnotherThreadWaitsForTheMainThread) {
    std::atomic<bool> returned{false};
    std::thread::id ranOn;
    std::thread worker([&] {
        MainThread::Synchronize([&] { ranOn = std::this_thread::get_id(); });
        returned = true;
    });
    ASSERT_TRUE(test::WaitUntil([] { return MainThread::PendingCount() > 0; }));
    // The extra 20 ms gives a wrongly returning Synchronize time to show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(returned.load()); // waits until the main thread drains
    EXPECT_TRUE(MainThread::CheckSynchronize(0));
    worker.join();
    EXPECT_TRUE(returned.load());
    // The closure ran on the draining main thread, not on the worker.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(MainThreadTest, QueueNeverRunsInTheCallersFrameAndKeepsOrder) {
    std::vector<int> ran;
    MainThread::Queue([&] { ran.push_back(1); });
    MainThread::Queue([&] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty());
    // A closure queued from another thread joins the same first-in, first-out queue.
    std::thread([&] { MainThread::Queue([&] { ran.push_back(3); }); }).join();
    EXPECT_TRUE(MainThread::CheckSynchronize(0));
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    // False means the call found nothing to run.
    EXPECT_FALSE(MainThread::CheckSynchronize(0));
}

TEST_F(MainThreadTest, ClosuresQueuedWhileDrainingRunAtTheNextCall) {
    std::vector<int> ran;
    MainThread::Queue([&] {
        ran.push_back(1);
        MainThread::Queue([&] { ran.push_back(2); });
    });
    EXPECT_TRUE(MainThread::CheckSynchronize(0));
    // A drain only runs what was queued when it started; later additions wait for the next call.
    EXPECT_EQ(ran, (std::vector<int>{1}));
    EXPECT_TRUE(MainThread::CheckSynchronize(0));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(MainThreadTest, AClosureMayDrainAgain) {
    std::vector<int> ran;
    MainThread::Queue([&] {
        ran.push_back(1);
        // A nested drain inside a closure is allowed and runs closures still waiting.
        MainThread::CheckSynchronize(0); // runs 2 from inside 1
    });
    MainThread::Queue([&] { ran.push_back(2); });
    EXPECT_TRUE(MainThread::CheckSynchronize(0));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(MainThreadTest, CheckSynchronizeWaitsForWorkUntilItArrives) {
    // The argument is a wait in milliseconds; with no work for 30 ms, the call returns false.
    EXPECT_FALSE(MainThread::CheckSynchronize(30)); // nothing came: nothing done

    // Work that arrives during the wait ends it: the thread that queued it sees the call return while
    // the time-out is still far away.
    bool ran = false;
    std::atomic<bool> returned{false};
    bool returnedWithTheWork = false;
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        MainThread::Queue([&] { ran = true; });
        // The queuing thread gives the main thread up to 30 s to return. Success proves the 60 s
        // wait ended when the work arrived.
        returnedWithTheWork = test::WaitUntil([&] { return returned.load(); }, std::chrono::seconds(30));
    });
    EXPECT_TRUE(MainThread::CheckSynchronize(60000));
    returned = true;
    late.join();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(returnedWithTheWork);
}

TEST_F(MainThreadTest, CheckSynchronizeOffTheMainThreadIsAnError) {
    bool threw = false;
    std::thread([&] {
        try {
            MainThread::CheckSynchronize(0);
        } catch (const std::logic_error&) {
            threw = true;
        }
    }).join();
    EXPECT_TRUE(threw);
}

TEST_F(MainThreadTest, ExceptionsGoToTheThreadThatWaitsOrLeaveCheckSynchronize) {
    std::string caught;
    std::thread worker([&] {
        try {
            MainThread::Synchronize([] { throw std::runtime_error("in sync"); });
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
    });
    ASSERT_TRUE(test::WaitUntil([] { return MainThread::PendingCount() > 0; }));
    // An exception from a Synchronize closure is rethrown in the waiting thread, not out of the
    // drain.
    EXPECT_NO_THROW(MainThread::CheckSynchronize(0));
    worker.join();
    EXPECT_EQ(caught, "in sync");

    bool second = false;
    MainThread::Queue([] { throw std::runtime_error("queued"); });
    MainThread::Queue([&] { second = true; });
    // An exception from a queued closure leaves the drain and stops it, so later closures stay
    // queued for the next call.
    EXPECT_THROW(MainThread::CheckSynchronize(0), std::runtime_error);
    EXPECT_FALSE(second);
    EXPECT_EQ(MainThread::PendingCount(), 1u); // still queued
    EXPECT_TRUE(MainThread::CheckSynchronize(0));
    EXPECT_TRUE(second);
}

TEST_F(MainThreadTest, TheWakeHookIsCalledForEveryHandOver) {
    std::atomic<int> wakes{0};
    MainThread::SetWakeHook([&] { wakes.fetch_add(1); });
    MainThread::Queue([] {});
    std::thread worker([] { MainThread::Synchronize([] {}); });
    ASSERT_TRUE(test::WaitUntil([&] { return wakes.load() >= 2; }));
    MainThread::CheckSynchronize(0);
    worker.join();
    // One Queue and one cross-thread Synchronize make exactly two wakes.
    EXPECT_EQ(wakes.load(), 2);
    MainThread::SetWakeHook(nullptr);
    MainThread::Queue([] {});
    // Once the hook is cleared, queuing calls nothing.
    EXPECT_EQ(wakes.load(), 2);
}

// A program whose event loop runs elsewhere names its main thread; the test thread gets it back.
TEST_F(MainThreadTest, SetMainThreadMovesTheMainThread) {
    std::atomic<bool> stop{false};
    std::atomic<bool> isMain{false};
    std::thread loop([&] {
        // SetMainThread makes the calling thread the main one; the loop then drains in 5 ms waits
        // until stopped.
        MainThread::SetMainThread();
        isMain = MainThread::IsMainThread();
        while (!stop)
            MainThread::CheckSynchronize(5);
    });
    ASSERT_TRUE(test::WaitUntil([&] { return isMain.load(); }));
    EXPECT_FALSE(MainThread::IsMainThread());
    std::thread::id ranOn;
    // The test thread is no longer main, so this call blocks until the loop thread runs it.
    MainThread::Synchronize([&] { ranOn = std::this_thread::get_id(); }); // now waits for the loop
    EXPECT_EQ(ranOn, loop.get_id());
    stop = true;
    loop.join();
    // The test thread takes the main role back, as TearDown's draining requires.
    MainThread::SetMainThread();
    EXPECT_TRUE(MainThread::IsMainThread());
}

} // namespace
} // namespace subvane
