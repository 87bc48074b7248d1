/*
 * Forks a child that replaces a settings file with 64 MiB through WriteFileAtomically, kills it
 * while the write is under way, and checks that the old content is intact and no other file is
 * left in the folder. WritingInto decides when to kill by looking through the child's open
 * descriptors in /proc for a non-empty file inside the folder.
 */
#include "platform/AtomicFile.h"

#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace subvane {
namespace {

namespace fs = std::filesystem;

// Whether process `pid` has a file open in `folder` that already holds bytes: it is writing there.
bool WritingInto(pid_t pid, const fs::path& folder) {
    std::error_code ec;
    // The error_code form means a process that has already exited gives an empty loop rather than
    // an exception.
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        struct stat st {};
        // The symlink names the open file, and stat through the descriptor link reports that
        // file's current size.
        if (fs::read_symlink(fd.path(), ec).string().starts_with(folder.string() + "/") &&
            ::stat(fd.path().c_str(), &st) == 0 && st.st_size > 0)
            return true;
    }
    return false;
}

TEST(AtomicFile, AWriteKilledHalfWayLeavesTheOldFileAndNothingBeside) {
    test::TempDir dir;
    const fs::path target = dir / "ustawienia.ini";
    test::WriteFile(target, "[opcje]\njezyk=1\n");
    const std::string big(64u << 20, 'x'); // long enough to be caught in the middle
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        // _exit skips the test framework's teardown in the forked copy of the process.
        WriteFileAtomically(target, big, 0600);
        ::_exit(0);
    }
    const bool caught = test::WaitUntil([&] { return WritingInto(writer, dir.path()); });
    ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);
    // If the child had finished before being caught, the test would prove nothing, so that case
    // fails.
    ASSERT_TRUE(caught && WIFSIGNALED(status)) << "the write was not caught in the middle";
    EXPECT_EQ(test::ReadFile(target), "[opcje]\njezyk=1\n");
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path(), target) << "left behind";
}

} // namespace
} // namespace subvane
