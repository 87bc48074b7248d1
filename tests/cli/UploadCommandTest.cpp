#include "service/Konto.h"
#include "service/SubtitlesFileSearcher.h"
#include "settings/Settings.h"
#include "support/DevServerProcess.h"
#include "support/RunProgram.h"
#include "support/SubtitleFolders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

namespace fs = std::filesystem;
using test::RunProgram;
using test::WriteFile;

class UploadCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        fs::create_directories(config / "Subvane");
        OpenSettingsFiles(config / "Subvane");
        SetSetting(ustawienia::adres_api, server.Url(""));
        ASSERT_EQ(server.AddAccount("ola", "sekret"), 0);
        const std::int64_t ms = test::VideoDurationMs(fs::path(SUBVANE_FIXTURES) / "sample.avi") * 9 / 10;
        WriteFile(videos / "brak.txt", test::Srt(ms, test::kPolishLine));
        for (const char* name : {"jeden", "dwa"}) {
            WriteFile(videos / (std::string(name) + ".srt"), test::Srt(ms, test::kPolishLine + name));
            test::CopyVideo(videos / (std::string(name) + ".avi"), "sample.avi", name);
        }
    }
    std::string Line(const std::string& file, const std::string& status) {
        return (videos / file).string() + "\t\tSRT\tpolski\t" + status + "\n";
    }

    test::TempDir config, runtime, videos;
    test::TDevServerProcess server;
};

TEST_F(UploadCommandTest, ListsLikeTheWindowAndSendsWhatIsReadyWithYes) {
    auto r = RunProgram({SUBVANE_CLI, "upload", videos.path().string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, Line("brak.txt", kStatusBrakVideo) + Line("dwa.srt", kStatusGotowe) +
                         Line("jeden.srt", kStatusGotowe));
    EXPECT_FALSE(fs::exists(server.StateFolder() / "uploads/1"));

    // Sending needs the stored login.
    r = RunProgram({SUBVANE_CLI, "upload", videos.path().string(), "--yes"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("subvane login"), std::string::npos) << r.err;

    SetSetting(ustawienia::nick, std::string("ola"));
    SetSetting(ustawienia::pass, ZakodujHaslo("sekret"));
    r = RunProgram({SUBVANE_CLI, "upload", videos.path().string(), "--yes"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (const char* file : {"dwa.srt", "jeden.srt"})
        EXPECT_NE(r.out.find("Dodane do bazy Subvane: " + (videos / file).string() + "\n"), std::string::npos)
            << r.out;
    EXPECT_NE(r.out.find("Zakończono wysyłanie napisów, dodano 2 nowych napisów.\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(server.StateFolder() / "uploads/2/archive.7z"));

    // Now the service has them: nothing is ready, nothing is sent.
    r = RunProgram({SUBVANE_CLI, "upload", videos.path().string(), "--yes"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(Line("jeden.srt", kStatusWBazie)), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("Brak napisów przygotowanych do wysłania."), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(server.StateFolder() / "uploads/3"));
}

TEST_F(UploadCommandTest, ARefusedSendFailsTheRun) {
    SetSetting(ustawienia::nick, std::string("ola"));
    SetSetting(ustawienia::pass, ZakodujHaslo("nie to hasło"));
    auto r = RunProgram({SUBVANE_CLI, "upload", videos.path().string(), "--yes"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Nie wysłano: " + (videos / "jeden.srt").string() +
                         ": Musisz być zalogowany, aby dodawać napisy"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("dodano 0 nowych napisów."), std::string::npos);
}

TEST_F(UploadCommandTest, MistakesAreErrors) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{SUBVANE_CLI, "upload"},
                                                 {SUBVANE_CLI, "upload", (videos / "jeden.srt").string()},
                                                 {SUBVANE_CLI, "upload", videos.path().string(), "--tak"}}) {
        auto r = RunProgram(args);
        EXPECT_EQ(r.exitCode, 2) << args.back();
        EXPECT_FALSE(r.err.empty());
    }
}

} // namespace
} // namespace subvane
