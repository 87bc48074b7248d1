#include "service/Konto.h"
#include "settings/Settings.h"
#include "support/DevServerProcess.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace subvane {
namespace {

using test::RunProgram;

TEST(CorrectCommand, SendsACorrectionWithTheStoredLogin) {
    test::TDevServerProcess server;
    ASSERT_EQ(server.AddAccount("ola", "haslo"), 0);
    test::TempDir config, dir;
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    std::filesystem::create_directory(config / "Subvane");
    auto settings = [&](bool login) {
        test::WriteFile(config / "Subvane/ustawienia.ini",
                        "[serwer]\nadres_api=" + server.Url("") + "\n" +
                            (login ? "[user]\nnick=ola\npass=" + ZakodujHaslo("haslo") + "\n" : ""));
    };
    const std::string film = (dir / "film.avi").string(), napisy = SUBVANE_FIXTURES "/subtitles/sample.srt";
    test::WriteFile(film, std::string(4096, 'v'));

    settings(false);
    auto r = RunProgram({SUBVANE_CLI, "correct", film, napisy, "--comment", "Poprawione literówki"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("zaloguj się"), std::string::npos) << r.err;

    settings(true);
    r = RunProgram({SUBVANE_CLI, "correct", film, napisy, "--comment", "Poprawione literówki"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Poprawka została wysłana - oczekuje na moderację.\n");
    EXPECT_EQ(test::ReadFile(server.StateFolder() / "uploads/1/subtitles.txt"), test::ReadFile(napisy));

    // Refused before anything is sent: an unknown format, no description.
    const std::size_t requests = server.LogLines().size();
    r = RunProgram(
        {SUBVANE_CLI, "correct", film, SUBVANE_FIXTURES "/subtitles/unknown.txt", "--comment", "x"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("Format napisów nierozpoznany!"), std::string::npos) << r.err;
    r = RunProgram({SUBVANE_CLI, "correct", film, napisy, "--comment", ""});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("Koniecznie opisz rodzaj wprowadzonych poprawek."), std::string::npos) << r.err;
    EXPECT_EQ(server.LogLines().size(), requests);
}

} // namespace
} // namespace subvane
