#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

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

// Nothing converted is no success: exit status 2, the reason, and no file written or moved aside.
TEST_F(SubtitleCommands, ConvertRefusesWhatItCannotConvert) {
    WriteFile(dir / "a.txt", "To nie są napisy.\n");
    WriteFile(dir / "zero.txt", "{250}{300}Ala\r\n");
    const struct {
        std::vector<std::string> args;
        std::string reason;
    } cases[] = {
        {{(dir / "a.txt").string(), "--format", "mdvd"},
         (dir / "a.txt").string() + ": nie rozpoznano formatu napisów"},
        {{(dir / "a.txt").string(), "--format", "orig", "--out", (dir / "wynik").string()},
         (dir / "a.txt").string() + ": nie rozpoznano formatu napisów"},
        {{(dir / "zero.txt").string(), "--fps", "0", "--format", "srt", "--out", (dir / "wynik").string()},
         "błędna liczba klatek na sekundę: 0 (dozwolona od 1 do 1000)"},
        {{(dir / "zero.txt").string(), "--fps", "1e9", "--format", "mdvd"}, "(dozwolona od 1 do 1000)"},
    };
    auto files = [&] {
        std::set<fs::path> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename() != "config")
                names.insert(entry.path().filename());
        return names;
    };
    const std::set<fs::path> before = files();
    for (const auto& c : cases) {
        std::vector<std::string> args{"convert"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = Subvane(args);
        EXPECT_EQ(r.exitCode, 2) << c.reason;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(files(), before) << c.reason;
        EXPECT_EQ(ReadFile(dir / "a.txt"), "To nie są napisy.\n");
    }
    auto r = Subvane({"analyze", (dir / "zero.txt").string(), "--fps", "0"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("(dozwolona od 1 do 1000)"), std::string::npos) << r.err;
}

TEST_F(SubtitleCommands, AnalyzePrintsTheFacts) {
    auto r = Subvane({"analyze", kSamples + "/sample-mdvd.txt", "--fps", "25"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string md5 = RunProgram({"/usr/bin/md5sum", kSamples + "/sample-mdvd.txt"}).out.substr(0, 32);
    // The subtitles' own twelve units and length; the service's footer (an opening and a closing unit) apart.
    EXPECT_EQ(r.out, "format: MicroDVD\n"
                     "units: 12\n"
                     "duration: 00:00:45\n"
                     "footer: 2\n"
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
