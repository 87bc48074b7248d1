/*
 * Tests for the key-file reader used for desktop entries. They cover parsing of groups, keys,
 * escapes, booleans and semicolon lists, and loading from disk with a size cap. Load reports
 * refused files in a TSkippedFiles list, silently skips absent ones and does not block on special
 * files. For repeated groups or keys, only the first occurrence is kept.
 */
#include "platform/KeyFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace subvane {
namespace {

TEST(KeyFile, ReadsGroupsAndKeysAsDesktopEntriesWriteThem) {
    // Lines before any group are dropped, and '#' lines are comments. CRLF endings are accepted
    // and spaces around '=' and at the line end are trimmed. A later "Name" loses to the first. A
    // second "[Desktop Entry]" block contributes nothing, so its Exec is absent.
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
    // A value that is neither true nor false yields the caller's default.
    EXPECT_TRUE(file.Bool("Desktop Entry", "NoDisplay", true));
    EXPECT_FALSE(file.Bool("Desktop Entry", "NoDisplay", false));
    EXPECT_TRUE(file.HasGroup("Desktop Action x"));
    // Keys come in first-seen order, each once, and exclude anything from the repeated group.
    EXPECT_EQ(file.Keys("Desktop Entry"),
              (std::vector<std::string>{"Name", "Name[pl]", "Comment", "Hidden", "NoDisplay"}));
}

TEST(KeyFile, SplitsListsAtUnescapedSemicolons) {
    TKeyFile file = TKeyFile::Parse("[g]\n"
                                    "Types=video/mp4;video/x-matroska;\n"
                                    "Odd=a\\;b;;c\\\\;d\\\n"
                                    "Empty=\n");
    // A trailing ';' does not produce an empty last item.
    EXPECT_EQ(file.List("g", "Types"), (std::vector<std::string>{"video/mp4", "video/x-matroska"}));
    // "\;" is a literal semicolon and the empty item between ";;" is dropped. "\\" gives one
    // backslash, and a lone backslash at the end stays as it is.
    EXPECT_EQ(file.List("g", "Odd"), (std::vector<std::string>{"a;b", "c\\", "d\\"}));
    EXPECT_TRUE(file.List("g", "Empty").empty());
    // A missing key gives an empty list, just as an empty value does.
    EXPECT_TRUE(file.List("g", "Missing").empty());
}

TEST(KeyFile, UnreadableOrHugeFilesAreNotReadAndSayWhy) {
    test::TempDir dir;
    TSkippedFiles skipped;
    EXPECT_FALSE(TKeyFile::Load(dir / "missing.desktop", &skipped));
    EXPECT_TRUE(skipped.empty()); // a file that is not there is no news

    // A mebibyte of keys in the user's applications is refused before it is read.
    std::string huge = "[Desktop Entry]\n";
    // Short keys fill the file to just under 1 MiB, and the '#' padding then makes it exactly 1
    // MiB.
    for (int i = 0; huge.size() < (std::size_t{1} << 20) - 16; ++i)
        huge += "Key" + std::to_string(i) + "=\n";
    huge.resize(std::size_t{1} << 20, '#');
    test::WriteFile(dir / "huge.desktop", huge);
    ASSERT_GT(huge.size(), kMaxKeyFileSize);
    EXPECT_FALSE(TKeyFile::Load(dir / "huge.desktop", &skipped));
    ASSERT_EQ(skipped.size(), 1u);
    // The skip note must say why the file was refused and give its full path.
    EXPECT_NE(skipped[0].find("za duży"), std::string::npos) << skipped[0];
    EXPECT_NE(skipped[0].find((dir / "huge.desktop").string()), std::string::npos) << skipped[0];

    ASSERT_EQ(::mkfifo((dir / "fifo.desktop").c_str(), 0600), 0);
    // A FIFO opened for reading would block until a writer appeared, so Load must refuse it
    // without opening it that way. It is still recorded as skipped.
    EXPECT_FALSE(TKeyFile::Load(dir / "fifo.desktop", &skipped)); // not waited for
    EXPECT_EQ(skipped.size(), 2u);

    test::WriteFile(dir / "ok.desktop", "[g]\nk=v\n");
    ASSERT_TRUE(TKeyFile::Load(dir / "ok.desktop"));
    EXPECT_EQ(TKeyFile::Load(dir / "ok.desktop")->String("g", "k"), "v");
}

TEST(KeyFile, AFileAtTheBoundKeepsTheFirstOfEveryRepeatedGroupAndKey) {
    // The shape that made reading quadratic: every group and key repeated many times over.
    std::string text;
    // Each record reopens group G(i mod 1000) and sets K(i mod 7), so every group and key repeats
    // many times.
    for (int i = 0; text.size() < kMaxKeyFileSize - 64; ++i)
        text +=
            "[G" + std::to_string(i % 1000) + "]\nK" + std::to_string(i % 7) + "=" + std::to_string(i) + "\n";
    TKeyFile file = TKeyFile::Parse(text);
    // G999 first appears at i = 999, where 999 mod 7 = 5, so K5 holds "999".
    EXPECT_EQ(file.String("G999", "K5"), "999");
    // G3 first appears with K3. Its later blocks, such as i = 1003 with K2, are discarded whole
    // rather than merged.
    EXPECT_EQ(file.Keys("G3"), std::vector<std::string>{"K3"});
    EXPECT_FALSE(file.HasGroup("G1000"));
}

} // namespace
} // namespace subvane
