// The test program's initial thread is the main thread; it drains MainThread by hand.
#include "platform/BackgroundWork.h"

#include "platform/MainThread.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace subvane {
namespace {

// Drains the main thread's queue until `until` holds; false when the deadline passes first.
template <typename Condition> bool DrainUntil(Condition until) {
    return test::PumpUntil(until, [] { MainThread::CheckSynchronize(20); });
}

TEST(BackgroundWork, DoneRunsOnTheMainThreadAfterTheWork) {
    std::atomic<bool> worked = false;
    bool workOnMain = true, doneOnMain = false, done = false;
    RunInBackground(
        [&](std::stop_token) {
            workOnMain = MainThread::IsMainThread();
            worked = true;
        },
        [&] {
            doneOnMain = MainThread::IsMainThread();
            done = worked.load();
        });
    EXPECT_FALSE(done); // never inside the caller's frame
    ASSERT_TRUE(DrainUntil([&] { return done; }));
    EXPECT_FALSE(workOnMain);
    EXPECT_TRUE(doneOnMain);
    ASSERT_TRUE(DrainUntil([] { return BackgroundWorkRunning() == 0; }));
}

TEST(BackgroundWork, ACancelledJobSeesItsStopAndNeverReportsDone) {
    std::atomic<bool> started = false, sawStop = false;
    bool done = false;
    std::stop_source job = RunInBackground(
        [&](std::stop_token stop) {
            started = true;
            while (!stop.stop_requested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sawStop = true;
        },
        [&] { done = true; });
    ASSERT_TRUE(DrainUntil([&] { return started.load(); }));
    job.request_stop();
    ASSERT_TRUE(DrainUntil([] { return BackgroundWorkRunning() == 0; }));
    MainThread::CheckSynchronize(0);
    EXPECT_TRUE(sawStop);
    EXPECT_FALSE(done);

    // Finished but not yet delivered: a cancel now still holds back `done`.
    bool late = false;
    std::stop_source finished = RunInBackground([](std::stop_token) {}, [&] { late = true; });
    ASSERT_TRUE(test::WaitUntil([] { return MainThread::PendingCount() > 0; })); // handed over, not yet run
    ASSERT_EQ(MainThread::PendingCount(), 1u);
    finished.request_stop();
    MainThread::CheckSynchronize(0);
    EXPECT_FALSE(late);
}

TEST(BackgroundWork, TheProgramsEndStopsAndWaitsForEveryJob) {
    std::atomic<int> stopped = 0;
    bool done = false;
    for (int i = 0; i < 3; ++i)
        RunInBackground(
            [&](std::stop_token stop) {
                while (!stop.stop_requested())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ++stopped;
            },
            [&] { done = true; });
    StopBackgroundWork();
    EXPECT_EQ(stopped, 3);
    EXPECT_EQ(BackgroundWorkRunning(), 0u);
    while (MainThread::CheckSynchronize(0)) {
    }
    EXPECT_FALSE(done);
}

} // namespace
} // namespace subvane
