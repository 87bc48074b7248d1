#include "platform/FileAttributes.h"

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

} // namespace
} // namespace subvane
