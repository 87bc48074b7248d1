// `subvane answer`: the subtitle lines and --save, on the hand-made answers whose archive the 7z command
// made.
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace subvane {
namespace {

using test::ReadFile;
using test::RunProgram;

const std::string kAnswers = SUBVANE_FIXTURES "/answers/";

// Each test runs `subvane` with settings of its own (the defaults: the download password is the one
// the answers were packed with).
class AnswerSubtitles : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1); }
    test::TempDir dir;
};

TEST_F(AnswerSubtitles, PrintsWhatTheSubtitleDocumentReads) {
    for (const char* name : {"full-utf8.xml", "full-cp1250.xml"}) {
        SCOPED_TRACE(name);
        auto r = RunProgram({SUBVANE_CLI, "answer", kAnswers + name});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(r.out.ends_with("punkty: 3456\n"
                                    "autor: Kasia\n"
                                    "format_napisow_org: MicroDVD\n"
                                    "UNP: 2\n"
                                    "upload_date: 2009-03-01 12:00:00\n"
                                    "subs_hash: 0123456789abcdef0123456789abcdef\n"))
            << r.out;
    }
}

TEST_F(AnswerSubtitles, SaveWritesTheSubtitlesAsTheyCame) {
    const std::string base = (dir / "film").string();
    auto r = RunProgram({SUBVANE_CLI, "answer", kAnswers + "full-cp1250.xml", "--save", base});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.out.ends_with("zapisano: " + base + ".txt\n")) << r.out;
    // The text unconverted: the MicroDVD lines, windows-1250 as in the archive.
    const std::string saved = ReadFile(base + ".txt");
    EXPECT_TRUE(saved.starts_with(ReadFile(kAnswers + "napisy.txt"))) << saved;

    // A second save keeps the first as a numbered copy.
    r = RunProgram({SUBVANE_CLI, "answer", kAnswers + "full-utf8.xml", "--save", base});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFile(base + " (2).txt"), saved);
    EXPECT_EQ(ReadFile(base + ".txt"), saved);
}

TEST_F(AnswerSubtitles, SubtitlesThatCannotBeReadAreReported) {
    test::WriteFile(dir / "bez-tresci.xml", "<result><subtitles><author>brak</author></subtitles></result>");
    test::WriteFile(dir / "zle-archiwum.xml",
                    "<result><user_info><status>success</status></user_info>"
                    "<subtitles><content>bm90IGFuIGFyY2hpdmU=</content></subtitles></result>");

    auto noContent = RunProgram({SUBVANE_CLI, "answer", (dir / "bez-tresci.xml").string()});
    EXPECT_EQ(noContent.exitCode, 0) << noContent.err;
    EXPECT_EQ(noContent.out,
              "autor: nieznany\nformat_napisow_org: Nieznany\nUNP: 0\nupload_date:\nsubs_hash:\n");
    auto save = RunProgram(
        {SUBVANE_CLI, "answer", (dir / "bez-tresci.xml").string(), "--save", (dir / "film").string()});
    EXPECT_EQ(save.exitCode, 2);
    EXPECT_NE(save.err.find("\"content\""), std::string::npos) << save.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "film.txt"));

    // The other parts are still printed.
    auto bad = RunProgram({SUBVANE_CLI, "answer", (dir / "zle-archiwum.xml").string()});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.out, "wczytano_dane: true\nnick:\npunkty: 0\n");
    EXPECT_NE(bad.err.find("napisy: "), std::string::npos) << bad.err;

    // A download password that does not fit.
    std::filesystem::create_directories(dir / "config/Subvane");
    test::WriteFile(dir / "config/Subvane/ustawienia.ini", "[serwer]\nhaslo_pobierania=Inne\n");
    auto wrong = RunProgram({SUBVANE_CLI, "answer", kAnswers + "full-utf8.xml"});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.err.find("napisy: "), std::string::npos) << wrong.err;
}

} // namespace
} // namespace subvane
