#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace subvane {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::RunProgram;
using test::WriteFile;

const std::string kSamples = SUBVANE_FIXTURES "/subtitles";

// Each test runs `subvane` with settings in a folder of its own.
class SubtitleCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        fs::copy(kSamples + "/sample.srt", dir / "film.srt");
    }
    test::ProgramResult Subvane(std::vector<std::string> args) {
        args.insert(args.begin(), SUBVANE_CLI);
        return RunProgram(args);
    }
    test::TempDir dir;
};

TEST_F(SubtitleCommands, ConvertWritesEachFormatAndPrintsThePath) {
    const std::string film = (dir / "film.srt").string();
    auto r = Subvane({"convert", film, "--format", "mdvd", "--encoding", "utf8", "--fps", "25"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, (dir / "film.txt").string() + "\n");
    EXPECT_TRUE(
        ReadFile(dir / "film.txt").starts_with("\xEF\xBB\xBF{1}{1}25\r\n{200}{299}www.subvane.example"));

    r = Subvane({"convert", film, "--format=mpl2", "--encoding=ascii", "--out", (dir / "inny").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, (dir / "inny.txt").string() + "\n");
    EXPECT_NE(ReadFile(dir / "inny.txt").find("[120][145]Zazolc gesla jazn.\r\n"), std::string::npos);

    r = Subvane({"convert", (dir / "inny.txt").string(), "--format", "tmplayer", "--encoding", "utf16be"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, (dir / "inny.txt").string() + "\n"); // the old one became "inny (2).txt"
    EXPECT_TRUE(fs::exists(dir / "inny (2).txt"));
    EXPECT_TRUE(ReadFile(dir / "inny.txt").starts_with("\xFE\xFF"));
}

TEST_F(SubtitleCommands, ConvertKeepsOrOverwritesAnExistingFile) {
    const std::string film = (dir / "film.srt").string();
    auto r = Subvane({"convert", film, "--format", "srt", "--encoding", "utf8"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFile(dir / "film (2).srt"), ReadFile(kSamples + "/sample.srt"));
    r = Subvane({"convert", film, "--format", "srt", "--overwrite"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir / "film (3).srt"));
    // Without --encoding the setting decides (default ANSI: windows-1250), with the settings' extensions.
    WriteFile(dir / "config" / "Subvane" / "ustawienia.ini", "[opcje]\nrozszerzenieSRT=napisy.srt\n");
    r = Subvane({"convert", film, "--format", "srt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, (dir / "film.napisy.srt").string() + "\n");
    EXPECT_NE(ReadFile(dir / "film.napisy.srt").find("Za\xBF\xF3\xB3\xE6"), std::string::npos);
}

TEST_F(SubtitleCommands, ConvertAtFrameRateZeroReportsAndWritesTheText) {
    WriteFile(dir / "zero.txt", "{250}{300}Ala\r\n");
    auto r = Subvane({"convert", (dir / "zero.txt").string(), "--fps", "0", "--format", "mdvd", "--encoding",
                      "utf8", "--out", (dir / "wynik").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("FPS=0"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(dir / "wynik.txt"), "\xEF\xBB\xBF{250}{300}Ala\r\n");
}

TEST_F(SubtitleCommands, AnalyzePrintsTheFacts) {
    auto r = Subvane({"analyze", kSamples + "/sample-mdvd.txt", "--fps", "25"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string md5 = RunProgram({"/usr/bin/md5sum", kSamples + "/sample-mdvd.txt"}).out.substr(0, 32);
    EXPECT_EQ(r.out, "format: MicroDVD\n"
                     "units: 14\n"
                     "duration: 00:00:49\n"
                     "language: polski\n"
                     "author: szybki\\_bazant\n"
                     "vulgarity: 0\n"
                     "hash: " +
                         md5 + "\n");
    r = Subvane({"analyze", kSamples + "/unknown.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("format: Nieznany\nunits: 0\nduration: 00:00:00\nlanguage: nieznany\n"))
        << r.out;
}

TEST_F(SubtitleCommands, BadCommandLinesAndFiles) {
    const std::string film = (dir / "film.srt").string();
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"convert"},
             {"convert", film, "--format", "ass"},
             {"convert", film, "--encoding", "latin1"},
             {"convert", film, "--fps", "abc"},
             {"convert", film, "--fps", "-1"},
             {"convert", film, "--format"},
             {"convert", film, film},
             {"convert", film, "--bogus"},
             {"analyze", film, "--format", "srt"},
             {"convert", (dir / "missing.srt").string()},
             {"analyze", (dir / "missing.srt").string()},
             {"convert", film, "--out", (dir / "no" / "such" / "folder").string()},
         }) {
        auto r = Subvane(args);
        EXPECT_EQ(r.exitCode, 2) << args.back();
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_FALSE(r.err.empty());
    }
    auto help = Subvane({"--help"});
    EXPECT_NE(help.out.find("convert FILE"), std::string::npos);
    EXPECT_NE(help.out.find("analyze FILE"), std::string::npos);
}

} // namespace
} // namespace subvane
