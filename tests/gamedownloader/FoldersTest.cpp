/*
 * Tests how the game downloader picks its folders: the download folder read from user-dirs.dirs
 * text with $HOME expanded, a fallback to Downloads in the home folder, and the choice between the
 * program's own folder and the download folder, decided by a writability check passed in.
 */
#include "gamedownloader/Folders.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace subvane::gamedownloader {
namespace {

namespace fs = std::filesystem;

TEST(Folders, DownloadFolderIsTheOneTheUserNamed) {
    const fs::path home = "/home/jan";
    struct Case {
        const char* userDirs;
        fs::path folder; // empty: none named
    } cases[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Pulpit\"\nXDG_DOWNLOAD_DIR=\"$HOME/Pobrane\"\n", "/home/jan/Pobrane"},
        {"  XDG_DOWNLOAD_DIR=\"/media/dane/do pobrania\"", "/media/dane/do pobrania"},
        {"XDG_DOWNLOAD_DIR=\"$HOME/Moje \\\"pliki\\\"\"", "/home/jan/Moje \"pliki\""},
        {"XDG_DOWNLOAD_DIR=\"$HOME/\"", "/home/jan"}, // a folder the user switched off
        {"# XDG_DOWNLOAD_DIR=\"$HOME/stare\"\n", ""},
        {"XDG_DOWNLOAD_DIR=\"Pobrane\"", ""}, // neither $HOME/... nor absolute
        {"XDG_DOWNLOAD_DIR=\"$HOME/niedomkniety", ""},
        {"XDG_DOWNLOAD_DIR=$HOME/bez-cudzyslowu", ""},
        {"", ""},
    };
    // Only a quoted value that starts with $HOME/ or is absolute counts; leading spaces are
    // skipped and backslash-escaped quotes are unescaped, while commented, relative, unquoted or
    // unclosed entries give an empty path.
    for (const auto& c : cases)
        EXPECT_EQ(DownloadDirFromUserDirs(c.userDirs, home), c.folder) << c.userDirs;
}

TEST(Folders, DownloadFolderFallsBackToDownloadsInHome) {
    test::TempDir config;
    // With no user-dirs.dirs in the config folder the result is home/Downloads; once the file is
    // written, its entry wins.
    EXPECT_EQ(UserDownloadFolder("/home/jan", config.path()), "/home/jan/Downloads");
    test::WriteFile(config / "user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Pobrane\"\n");
    EXPECT_EQ(UserDownloadFolder("/home/jan", config.path()), "/home/jan/Pobrane");
}

TEST(Folders, InstallersGoBesideTheProgramWhenItsFolderIsWritable) {
    auto writable = [](const fs::path& folder) { return folder == "/opt/gry"; };
    // The lambda stands in for the real check, so only /opt/gry counts as writable here.
    EXPECT_EQ(TargetFolder("/opt/gry", "/home/jan/Pobrane", writable), "/opt/gry");
    EXPECT_EQ(TargetFolder("/usr/bin", "/home/jan/Pobrane", writable), "/home/jan/Pobrane");

    test::TempDir dir;
    EXPECT_TRUE(IsWritableFolder(dir.path()));
    EXPECT_FALSE(IsWritableFolder(dir / "nie-ma"));
    // ProgramFolder must match the folder of the /proc/self/exe link.
    EXPECT_EQ(ProgramFolder(), fs::read_symlink("/proc/self/exe").parent_path());
}

} // namespace
} // namespace subvane::gamedownloader
