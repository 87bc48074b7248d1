/*
 * Tests for handing URLs, mail links, paths and programs to the desktop without a shell.
 * IsWebAddress gates OpenUrl to http and https only, PercentEncode builds query values and
 * MailtoUrl returns "" for unusable addresses. StartDetached must leave neither a thread nor an
 * unreaped child behind. OpenPath must pass the opener an absolute path so it cannot be read as an
 * option.
 */
#include "platform/Launcher.h"

#include "platform/Drives.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace subvane {
namespace {

TEST(Launcher, OnlyWebAddressesCountAsPages) {
    // The scheme matches case-insensitively, and any non-empty host after it is enough.
    for (const char* url : {"http://example.org/", "HTTPS://example.org/a?b=c", "https://x"})
        EXPECT_TRUE(IsWebAddress(url)) << url;
    // A scheme without a host, a leading space and non-web schemes are all rejected.
    for (const char* url : {"", "http://", "file:///etc/passwd", "javascript:alert(1)", "ftp://x/y",
                            "/usr/bin/x", " http://x", "mailto:a@b"})
        EXPECT_FALSE(IsWebAddress(url)) << url;
    // OpenUrl applies the same check and refuses without launching anything.
    EXPECT_FALSE(OpenUrl("file:///etc/passwd"));
}

TEST(Launcher, QueryValuesArePercentEncoded) {
    // Only letters, digits and "-_.~" stay literal; every other byte becomes %XX with uppercase
    // hex.
    EXPECT_EQ(PercentEncode("Film & Co #1 + 100%.avi"), "Film%20%26%20Co%20%231%20%2B%20100%25.avi");
    // Non-ASCII characters are encoded byte by byte from UTF-8, for example "ż" as %C5%BC.
    EXPECT_EQ(PercentEncode("żółw-_.~"), "%C5%BC%C3%B3%C5%82w-_.~");
    EXPECT_EQ(PercentEncode("a=b/c?d"), "a%3Db%2Fc%3Fd");
}

TEST(Launcher, MailAddressesArePlainAndSubjectsEncoded) {
    EXPECT_EQ(
        MailtoUrl("kontakt@subvane.example", "Wiadomość odnośnie Subvane 1.0.0 (build 0)"),
        "mailto:kontakt@subvane.example?subject=Wiadomo%C5%9B%C4%87%20odno%C5%9Bnie%20Subvane%201.0.0%20%"
        "28build%200%29");
    // Each of these addresses lacks a local part or domain, has extra '@', query or header
    // characters, whitespace or a leading '-', or is not a mail address at all.
    for (const char* address : {"", "kontakt", "@subvane.example", "kontakt@", "a@b@c", "a@b?cc=x@y", "a b@c",
                                "a@b&body=x", "-a@b\n", "file:///etc/passwd"})
        EXPECT_EQ(MailtoUrl(address, "x"), "") << address;
}

TEST(Launcher, StartsProgramsWithoutAShell) {
    EXPECT_TRUE(StartDetached({"true"}));
    // Failure to find or execute the program is reported back as false, both for an absolute path
    // and for a PATH lookup.
    EXPECT_FALSE(StartDetached({"/no/such/program"}));
    EXPECT_FALSE(StartDetached({"no-such-program-anywhere"}));
    EXPECT_FALSE(StartDetached({}));
}

// The threads of this process.
std::size_t Threads() {
    // Each entry under /proc/self/task is one thread of this process.
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                                  std::filesystem::directory_iterator()));
}

TEST(Launcher, AStartedProgramNeedsNoThreadOfOursAndIsNoChildOfOurs) {
    const std::size_t before = Threads();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(StartDetached({"sleep", "3"}));
    EXPECT_EQ(Threads(), before);
    // waitpid returning −1 with ECHILD shows that none of the five sleeps is a child to reap.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1); // no child left to reap
    EXPECT_EQ(errno, ECHILD);
}

TEST(Launcher, APathIsHandedOverAbsoluteSoItIsNeverAnOption) {
    // A stand-in for xdg-open that writes down its arguments.
    test::TempDir bin, work;
    test::WriteFile(bin / "xdg-open",
                    "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.args\"\n");
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", (bin.path().string() + ":" + path).c_str(), 1);
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(work.path());
    const bool started = OpenPath("-x.avi");
    // The working directory and PATH are restored before any assertion, so a failure cannot leave
    // them changed.
    std::filesystem::current_path(cwd);
    ::setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(started);
    const auto args = bin / "xdg-open.args";
    ASSERT_TRUE(test::WaitUntil([&] { return std::filesystem::exists(args); }));
    // The relative "-x.avi" arrives resolved against the working directory.
    EXPECT_EQ(test::ReadFile(args), (work / "-x.avi").string() + "\n");
    EXPECT_FALSE(OpenPath(""));
}

TEST(Drives, OrdinaryFoldersAreNotOpticalDiscs) {
    EXPECT_FALSE(IsOnOpticalDisc("/tmp"));
    // For a missing path, the check walks up to the nearest folder that exists.
    EXPECT_FALSE(IsOnOpticalDisc("/tmp/no/such/folder/film.avi")); // the nearest existing folder counts
}

} // namespace
} // namespace subvane
