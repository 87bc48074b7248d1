#include "settings/Settings.h"
#include "support/DevServerProcess.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace subvane {
namespace {

namespace fs = std::filesystem;
using test::RunProgram;
using test::RunProgramIn;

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

TEST_F(GetCommandTest, LanguageNamesForOneRunAndFoldersSeeThemAsSubtitles) {
    auto r =
        RunProgram({SUBVANE_CLI, "get", "--lang-names", "--lang", "eng", (videos / "Film.avi").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Pobrano napisy: " + (videos / "Film.en.srt").string() + "\n");
    // The next download of the folder skips the video: its subtitles are beside it under that name.
    r = RunProgram({SUBVANE_CLI, "get", videos.path().string()});
    EXPECT_EQ(r.out, "Pobrano napisy: " + (videos / "sezon" / "Odcinek.txt").string() + "\n") << r.err;
    r = RunProgram({SUBVANE_CLI, "get", (videos / "Film.avi").string()}); // the setting is off
    EXPECT_EQ(r.out, "Pobrano napisy: " + (videos / "Film.txt").string() + "\n");
}

TEST_F(GetCommandTest, RelativePathsAreTakenFromTheWorkingFolder) {
    auto r = RunProgramIn(videos.path(), {SUBVANE_CLI, "get", "Film.avi"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Pobrano napisy: " + (videos / "Film.txt").string() + "\n");

    auto hash = RunProgram({SUBVANE_CLI, "hash", (videos / "Film.avi").string()}).out.substr(0, 32);
    r = RunProgramIn(videos.path(), {SUBVANE_CLI, "get", "--hash", hash, "--out", "sezon/wynik.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Pobrano napisy: " + (videos / "sezon" / "wynik.txt").string() + "\n");

    test::WriteFile(videos / "Nowy.avi", "unknown to the service");
    r = RunProgramIn(videos.path(), {SUBVANE_CLI, "get", "./Nowy.avi"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(test::ReadFile(config / "Subvane" / "kolejka.ini").find("=" + (videos / "Nowy.avi").string()),
              std::string::npos); // the queue keeps full paths
}

TEST_F(GetCommandTest, VideosThatCannotBeReadAreErrors) {
    ASSERT_EQ(::mkfifo((videos / "fifo.avi").c_str(), 0600), 0); // opening it would wait for a writer
    auto r = RunProgram({SUBVANE_CLI, "get", (videos / "brak.avi").string(), (videos / "fifo.avi").string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Plik nie istnieje:\n\n" + (videos / "brak.avi").string()), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("To nie jest zwykły plik filmowy:\n\n" + (videos / "fifo.avi").string()),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("inny program"), std::string::npos) << r.err; // nobody else is blamed
}

TEST_F(GetCommandTest, AQueueThatCannotBeWrittenKeepsTheOutcomeLine) {
    const auto queue = config / "Subvane" / "kolejka.ini";
    std::filesystem::remove(queue);
    std::filesystem::create_directory(queue); // a queue file that cannot be replaced
    const auto broken = videos / "Dwie\nlinie.avi";
    test::WriteFile(broken, "unknown to the service, with a line break in its name");
    auto r = RunProgram({SUBVANE_CLI, "get", broken.string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "Nie znaleziono napisów: " + videos.path().string() + "/Dwie\\nlinie.avi\n");
    EXPECT_NE(r.err.find("Błąd: Nie dopisano filmu do kolejki"), std::string::npos) << r.err;
}

TEST_F(GetCommandTest, ABrokenExtraOfTheAnswerIsNotedAndTheSubtitlesSaved) {
    test::TempDir catalogue;
    std::filesystem::copy(SUBVANE_SAMPLE_CATALOGUE, catalogue.path(),
                          std::filesystem::copy_options::recursive);
    test::WriteFile(catalogue / "advert.jpg", "GIF89a, not a JPEG");
    test::TDevServerProcess other({"--catalogue", catalogue.path().string()});
    SetSetting(ustawienia::adres_api, other.Url(""));
    auto r = RunProgram({SUBVANE_CLI, "get", (videos / "Film.avi").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Pobrano napisy: " + (videos / "Film.txt").string() + "\n");
    EXPECT_NE(
        r.err.find("Pominięto część odpowiedzi serwisu (reklama) dla " + (videos / "Film.avi").string()),
        std::string::npos)
        << r.err;
}

// The user's subtitles beside a video with a long name: the numbered copy gets a shortened name, and
// where no numbered name fits nothing is saved, with the reason, and the exit status says so.
TEST_F(GetCommandTest, SubtitlesAlreadyThereAreNeverWrittenOver) {
    const std::string name(251, 'a'); // "NAME.avi" and "NAME.txt" are 255 bytes, "NAME (2).txt" is not
    fs::copy_file(videos / "Film.avi", videos / (name + ".avi"));
    test::WriteFile(videos / (name + ".txt"), "napisy użytkownika");
    auto r = RunProgram({SUBVANE_CLI, "get", (videos / (name + ".avi")).string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(test::ReadFile(videos / (std::string(247, 'a') + " (2).txt")), "napisy użytkownika");
    EXPECT_NE(test::ReadFile(videos / (name + ".txt")), "napisy użytkownika");

    for (const auto* key : {&ustawienia::rozszerzenieMicroDVD, &ustawienia::rozszerzenieMPL2,
                            &ustawienia::rozszerzenieSRT, &ustawienia::rozszerzenieTMPlayer})
        SetSetting(*key, std::string(250, 'e')); // leaves no room for " (2)" beside "Film"
    const fs::path subtitles = videos / ("Film." + std::string(250, 'e'));
    test::WriteFile(subtitles, "napisy użytkownika");
    r = RunProgram({SUBVANE_CLI, "get", (videos / "Film.avi").string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(test::ReadFile(subtitles), "napisy użytkownika");
    EXPECT_NE(r.err.find("Nie zapisano napisów: nie udało się zachować istniejącego pliku"),
              std::string::npos)
        << r.err;
}

} // namespace
} // namespace subvane
