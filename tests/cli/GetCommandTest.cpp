#include "settings/Settings.h"
#include "support/DevServerProcess.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

namespace fs = std::filesystem;
using test::RunProgram;

class GetCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        fs::create_directories(config / "Subvane");
        OpenSettingsFiles(config / "Subvane");
        SetSetting(ustawienia::adres_api, server.Url(""));
        fs::copy_file(fs::path(SUBVANE_FIXTURES) / "sample.avi", videos / "Film.avi");
        fs::create_directory(videos / "sezon");
        fs::copy_file(fs::path(SUBVANE_FIXTURES) / "sample.mkv", videos / "sezon" / "Odcinek.mkv");
        test::WriteFile(videos / "sezon" / "Inny.avi", "a video the service does not know");
        test::WriteFile(videos / "sezon" / "Inny.srt", "subtitles already beside it");
    }

    test::TempDir config, runtime, videos;
    test::TDevServerProcess server;
};

TEST_F(GetCommandTest, FilesAndFoldersEachGetALine) {
    auto r = RunProgram({SUBVANE_CLI, "get", (videos / "Film.avi").string(), (videos / "sezon").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Pobrano napisy: " + (videos / "Film.txt").string() + "\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Pobrano napisy: " + (videos / "sezon" / "Odcinek.txt").string() + "\n"),
              std::string::npos);
    EXPECT_EQ(r.out.find("Inny"), std::string::npos); // it has subtitles beside it: not asked for

    test::WriteFile(videos / "Nowy.avi", "unknown to the service");
    r = RunProgram({SUBVANE_CLI, "get", (videos / "Nowy.avi").string(), "--lang", "eng"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "Nie znaleziono napisów: " + (videos / "Nowy.avi").string() + "\n");
    EXPECT_NE(test::ReadFile(config / "Subvane" / "kolejka.ini").find((videos / "Nowy.avi").string()),
              std::string::npos);
}

TEST_F(GetCommandTest, ByHashIntoAChosenFile) {
    auto hash = RunProgram({SUBVANE_CLI, "hash", (videos / "Film.avi").string()}).out.substr(0, 32);
    auto r = RunProgram({SUBVANE_CLI, "get", "--hash", hash, "--out", (videos / "wg hasha.txt").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Pobrano napisy: " + (videos / "wg hasha.txt").string() + "\n");
}

TEST_F(GetCommandTest, MistakesAndAMissingServiceAreErrors) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{SUBVANE_CLI, "get"},
          {SUBVANE_CLI, "get", "--hash", "abc"},
          {SUBVANE_CLI, "get", "x.avi", "--lang", "de"},
          {SUBVANE_CLI, "get", "x.avi", "--handle", "okno"},
          // by hash the service gives Polish subtitles only
          {SUBVANE_CLI, "get", "--hash", "abc", "--out", "x.txt", "--lang", "eng"}}) {
        auto r = RunProgram(args);
        EXPECT_EQ(r.exitCode, 2) << args.back();
        EXPECT_NE(r.err.find("Użycie: subvane get"), std::string::npos) << r.err;
    }
    SetSetting(ustawienia::adres_api, std::string("http://127.0.0.1:1"));
    auto r = RunProgram({SUBVANE_CLI, "get", (videos / "Film.avi").string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("Nie potrafię nawiązać połączenia z serwerem"), std::string::npos) << r.err;
}

} // namespace
} // namespace subvane
