/*
 * Tests for named single-holder locks kept under a private folder inside XDG_RUNTIME_DIR.
 * TryAcquire takes the lock for the object's lifetime, and IsHeld probes a name without becoming a
 * holder. Construction creates the folder and checks its permissions.
 */
#include "platform/LockFile.h"

#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <thread>

namespace subvane {
namespace {

class LockFileTest : public ::testing::Test {
protected:
    // Each test gets its own runtime folder, so its locks cannot collide with a running program's.
    void SetUp() override { ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1); }
    test::TempDir runtime;
};

TEST_F(LockFileTest, OnlyOneHolderAtATime) {
    EXPECT_FALSE(TLockFile::IsHeld("SubvaneMutex"));
    {
        TLockFile first("SubvaneMutex");
        ASSERT_TRUE(first.TryAcquire());
        EXPECT_TRUE(TLockFile::IsHeld("SubvaneMutex"));
        TLockFile second("SubvaneMutex");
        EXPECT_FALSE(second.TryAcquire());
        // Different names are independent locks.
        EXPECT_FALSE(TLockFile::IsHeld("SubvaneReadyMutex"));
    }
    EXPECT_FALSE(TLockFile::IsHeld("SubvaneMutex")); // released with its holder
    TLockFile again("SubvaneMutex");
    EXPECT_TRUE(again.TryAcquire());
}

TEST_F(LockFileTest, ProbesNeverKeepTheHolderOut) {
    // Later starts ask again and again whether the first one is ready while it marks itself ready.
    std::atomic<bool> stop = false;
    std::atomic<int> probes = 0;
    auto probe = [&] {
        while (!stop) {
            TLockFile::IsHeld("SubvaneReadyMutex");
            ++probes;
        }
    };
    std::jthread a(probe), b(probe);
    // This is declared after the threads, so it is destroyed first. The probes therefore stop
    // before the jthreads join, even when an ASSERT returns early.
    struct Stop {
        std::atomic<bool>& stop;
        ~Stop() { stop = true; }
    } stopAtTheEnd{stop};
    int refused = 0;
    for (int i = 0; i < 300; ++i) {
        // Waiting for at least 2·i probes ensures both probe threads are active during each
        // acquisition.
        ASSERT_TRUE(test::WaitUntil([&] { return probes.load() >= 2 * i; })); // the probes are running
        TLockFile ready("SubvaneReadyMutex");
        refused += ready.TryAcquire() ? 0 : 1;
    }
    // A probe must never make an acquisition fail, not even once in 300 tries.
    EXPECT_EQ(refused, 0);
}

TEST_F(LockFileTest, LivesInAPrivateFolderAndRefusesPathNames) {
    TLockFile lock("SubvaneMutex");
    struct stat st {};
    ASSERT_EQ(::stat((runtime / "Subvane").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Names containing path parts are rejected.
    EXPECT_THROW(TLockFile("../evil"), std::invalid_argument);
    ::chmod((runtime / "Subvane").c_str(), 0755);
    // A folder that others can enter is rejected at construction.
    EXPECT_THROW(TLockFile("SubvaneMutex"), std::runtime_error); // others could enter it
}

} // namespace
} // namespace subvane
