#include "platform/FileAttributes.h"

#include "support/LimitedChild.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace subvane {
namespace {

TEST(FileAttributes, HiddenListKeepsOtherNamesAndLines) {
    test::TempDir dir;
    test::WriteFile(dir / ".hidden", "other.txt\r\nfolder.jpg.bak\n");
    const auto picture = dir / "folder.jpg";
    test::WriteFile(picture, "jpeg");
    EXPECT_FALSE(IsFileHidden(picture));
    SetFileHidden(picture);
    SetFileHidden(picture); // once only
    EXPECT_TRUE(IsFileHidden(picture));
    EXPECT_EQ(test::ReadFile(dir / ".hidden"), "other.txt\nfolder.jpg.bak\nfolder.jpg\n");

    ::chmod(picture.c_str(), 0444);
    ClearFileAttributes(picture);
    EXPECT_FALSE(IsFileHidden(picture));
    EXPECT_EQ(test::ReadFile(dir / ".hidden"), "other.txt\nfolder.jpg.bak\n");
    struct stat st {};
    ASSERT_EQ(::stat(picture.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(FileAttributes, NoListIsCreatedToClearAName) {
    test::TempDir dir;
    test::WriteFile(dir / "a.srt", "x");
    ClearFileAttributes(dir / "a.srt");
    ClearFileAttributes(dir / "missing.srt");
    EXPECT_FALSE(std::filesystem::exists(dir / ".hidden"));
}

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(FileAttributes, AListThatIsNoRegularFileIsNeverWaitedForNorReadWhole) {
    // A FIFO waited for a writer for good; a link to /dev/zero was read until memory ran out. Each
    // runs in a child that may use 256 MiB and is ended after 20 s.
    test::TempDir fifo, zero;
    ASSERT_EQ(::mkfifo((fifo / ".hidden").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", zero / ".hidden");
    for (const test::TempDir* dir : {&fifo, &zero}) {
        const auto film = *dir / "film.txt";
        test::WriteFile(film, "x");
        const int code = test::RunInLimitedChild(
            [&] {
                SetFileHidden(film);
                ClearFileAttributes(film);
                return IsFileHidden(film) ? 1 : 0;
            },
            {.addressSpaceBytes = std::size_t{256} << 20}, std::chrono::seconds(20));
        EXPECT_EQ(code, 0) << dir->path();
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo / ".hidden")); // both left as they were
    EXPECT_TRUE(std::filesystem::is_symlink(zero / ".hidden"));
}

TEST(FileAttributes, LinksAreNeverFollowedToSetAMode) {
    test::TempDir dir, outside;
    // A subtitle file that links to a read-only file elsewhere: that file keeps its mode.
    test::WriteFile(outside / "cudzy.txt", "x");
    ::chmod((outside / "cudzy.txt").c_str(), 0444);
    std::filesystem::create_symlink(outside / "cudzy.txt", dir / "film.txt");
    ClearFileAttributes(dir / "film.txt");
    EXPECT_EQ(ModeOf(outside / "cudzy.txt"), 0444u);

    // A list that is a link is no list: nothing is read through it and nothing is written in its
    // place. It once was read and written back as the folder's own list, copying a private file (a
    // key, the process's environment) into the folder for everyone to read.
    test::WriteFile(outside / "id_rsa", "PRIVATE KEY\n");
    ::chmod((outside / "id_rsa").c_str(), 0600);
    std::filesystem::create_symlink(outside / "id_rsa", dir / ".hidden");
    SetFileHidden(dir / "film.txt");
    ClearFileAttributes(dir / "film.txt");
    EXPECT_FALSE(IsFileHidden(dir / "film.txt"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / ".hidden"));
    EXPECT_EQ(std::filesystem::read_symlink(dir / ".hidden"), outside / "id_rsa");
    EXPECT_EQ(test::ReadFile(outside / "id_rsa"), "PRIVATE KEY\n");
    EXPECT_EQ(ModeOf(outside / "id_rsa"), 0600u);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_TRUE(entry.path().filename() == "film.txt" || entry.path().filename() == ".hidden")
            << entry.path();
}

} // namespace
} // namespace subvane
