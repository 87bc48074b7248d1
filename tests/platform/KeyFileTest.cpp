#include "platform/KeyFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

TEST(KeyFile, ReadsGroupsAndKeysAsDesktopEntriesWriteThem) {
    TKeyFile file = TKeyFile::Parse("Stray=before any group\r\n"
                                    "# a comment\n"
                                    "[Desktop Entry]\r\n"
                                    "Name = Odtwarzacz  \r\n"
                                    "Name[pl]=Odtwarzacz filmów\n"
                                    "Name=second copy\n"
                                    "\n"
                                    "Comment=Line\\nbreak\\tand\\sspaces\\\\ok\n"
                                    "Hidden=true\n"
                                    "NoDisplay=maybe\n"
                                    "[Desktop Action x]\n"
                                    "Exec=x\n"
                                    "[Desktop Entry]\n"
                                    "Exec=from a repeated group\n");
    EXPECT_EQ(file.String("Desktop Entry", "Name"), "Odtwarzacz");
    EXPECT_EQ(file.String("Desktop Entry", "Name[pl]"), "Odtwarzacz filmów");
    EXPECT_EQ(file.String("Desktop Entry", "Comment"), "Line\nbreak\tand spaces\\ok");
    EXPECT_EQ(file.String("Desktop Entry", "Exec", "none"), "none");
    EXPECT_EQ(file.String("Desktop Entry", "Stray", "none"), "none");
    EXPECT_EQ(file.String("desktop entry", "Name", "none"), "none"); // names compare exactly
    EXPECT_TRUE(file.Bool("Desktop Entry", "Hidden", false));
    EXPECT_TRUE(file.Bool("Desktop Entry", "NoDisplay", true));
    EXPECT_FALSE(file.Bool("Desktop Entry", "NoDisplay", false));
    EXPECT_TRUE(file.HasGroup("Desktop Action x"));
    EXPECT_EQ(file.Keys("Desktop Entry"),
              (std::vector<std::string>{"Name", "Name[pl]", "Comment", "Hidden", "NoDisplay"}));
}

TEST(KeyFile, SplitsListsAtUnescapedSemicolons) {
    TKeyFile file = TKeyFile::Parse("[g]\n"
                                    "Types=video/mp4;video/x-matroska;\n"
                                    "Odd=a\\;b;;c\\\\;d\\\n"
                                    "Empty=\n");
    EXPECT_EQ(file.List("g", "Types"), (std::vector<std::string>{"video/mp4", "video/x-matroska"}));
    EXPECT_EQ(file.List("g", "Odd"), (std::vector<std::string>{"a;b", "c\\", "d\\"}));
    EXPECT_TRUE(file.List("g", "Empty").empty());
    EXPECT_TRUE(file.List("g", "Missing").empty());
}

TEST(KeyFile, UnreadableOrHugeFilesAreNotRead) {
    test::TempDir dir;
    EXPECT_FALSE(TKeyFile::Load(dir / "missing.desktop"));
    test::WriteFile(dir / "huge.desktop", "[g]\nk=" + std::string(kMaxKeyFileSize, 'x') + "\n");
    EXPECT_FALSE(TKeyFile::Load(dir / "huge.desktop"));
    test::WriteFile(dir / "ok.desktop", "[g]\nk=v\n");
    ASSERT_TRUE(TKeyFile::Load(dir / "ok.desktop"));
    EXPECT_EQ(TKeyFile::Load(dir / "ok.desktop")->String("g", "k"), "v");
}

} // namespace
} // namespace subvane
