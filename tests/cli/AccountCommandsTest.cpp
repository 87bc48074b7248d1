// subvane login / logout / stats / report-subs against subvane-devserver.
#include "service/Konto.h"
#include "settings/Settings.h"
#include "support/DevServerProcess.h"
#include "support/LoggedFields.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

namespace fs = std::filesystem;
using test::RunProgram;

const std::string kHaslo = "Hasło z ż";

class AccountCommandsTest : public ::testing::Test {
protected:
    // Setting XDG_CONFIG_HOME to the same folder the test opens with OpenSettingsFiles lets the
    // spawned CLI and the test share one settings file. The test writes adres_api before a run and
    // reads nick and pass after it, and relies on this sharing for both.
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        fs::create_directories(config / "Subvane");
        OpenSettingsFiles(config / "Subvane");
        SetSetting(ustawienia::adres_api, server.Url(""));
        ASSERT_EQ(server.AddAccount("jan", kHaslo), 0);
    }
    // Puts the CLI binary in front, so callers pass only the subcommand and its arguments. `input`
    // is fed to the program's standard input, which carries the prompted nick and password.
    static test::ProgramResult Subvane(std::vector<std::string> args, const std::string& input = {}) {
        args.insert(args.begin(), SUBVANE_CLI);
        return RunProgram(args, input);
    }

    test::TempDir config;
    test::TDevServerProcess server;
};

TEST_F(AccountCommandsTest, LoginStoresOnlyWhatTheServiceAccepts) {
    // This password differs from kHaslo only in its last letter ("z" for "ż"), so the service
    // refuses it. The run exits 2 and stores nothing.
    auto wrong = Subvane({"login", "jan"}, "Hasło z z\n");
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_EQ(wrong.err, "Błędny login lub hasło\n");
    EXPECT_FALSE(UstawionyLogin_i_Haslo());

    // An address where the test runs no server. The run must fail with the connection message and
    // still store nothing.
    SetSetting(ustawienia::adres_api, std::string("http://127.0.0.1:1"));
    auto unreachable = Subvane({"login", "jan"}, kHaslo + "\n");
    EXPECT_EQ(unreachable.exitCode, 2);
    EXPECT_NE(unreachable.err.find("nie można połączyć się z serwisem"), std::string::npos)
        << unreachable.err;
    EXPECT_FALSE(UstawionyLogin_i_Haslo());

    SetSetting(ustawienia::adres_api, server.Url(""));
    // With no nick argument, both the nick and the password are read from input. The expected nick
    // "jan" passes only if the CR of each CR LF line is dropped.
    auto right = Subvane({"login"}, "jan\r\n" + kHaslo + "\r\n"); // the nick asked for too; CR LF lines
    EXPECT_EQ(right.exitCode, 0) << right.err;
    EXPECT_EQ(Setting(ustawienia::nick), "jan");
    // What is stored is ZakodujHaslo of the password passed through HasloDoZapisu, not the typed
    // text. The next check also keeps the plain password out of standard output.
    EXPECT_EQ(Setting(ustawienia::pass), HasloDoZapisu(ZakodujHaslo(kHaslo)));
    EXPECT_EQ(right.out.find(kHaslo), std::string::npos);

    EXPECT_EQ(Subvane({"logout"}).exitCode, 0);
    EXPECT_FALSE(UstawionyLogin_i_Haslo());
    // Logout empties the nick as well, not only the password.
    EXPECT_EQ(Setting(ustawienia::nick), "");
}

TEST_F(AccountCommandsTest, StatsPrintTheAccountAsNameValueLines) {
    // Run without a stored login: exit 2, and the error points the user to `subvane login`.
    auto loggedOut = Subvane({"stats"});
    EXPECT_EQ(loggedOut.exitCode, 2);
    EXPECT_NE(loggedOut.err.find("subvane login"), std::string::npos);

    ZapamietajLogin("jan", ZakodujHaslo(kHaslo));
    auto r = Subvane({"stats"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // rfind with position 0 tests for a prefix, so the output must begin with exactly these lines
    // in this order. A fresh dev-server account shows zeros and an empty email.
    EXPECT_EQ(r.out.rfind("nick: jan\nemail:\nvip: false\nmiejsce: 0\npunkty: 0\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\nfilmy_linki: 0\n"), std::string::npos);

    // A login the service no longer accepts is told, and kept.
    ZapamietajLogin("jan", ZakodujHaslo("inne"));
    auto refused = Subvane({"stats"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err, "Błędny login lub hasło\n");
    EXPECT_TRUE(UstawionyLogin_i_Haslo());
}

TEST_F(AccountCommandsTest, ReportSubsSendsTheReportOfTheWindow) {
    // The help lists each option's choices as numbered lines. It is checked here for the first
    // choice of --player and for the last one, 32.
    auto help = Subvane({"report-subs", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(
        help.out.find("--player: W jakim odtwarzaczu/playerze odtwarzałeś napisy\n  1. Odtwrzacz stacjonarny "
                      "typu: DVD/BLU-RAY\n"),
        std::string::npos)
        << help.out;
    EXPECT_NE(help.out.find("  32. ŻADEN Z POWYŻSZYCH\n"), std::string::npos);

    const std::string avi = SUBVANE_FIXTURES "/sample.avi";
    EXPECT_EQ(Subvane({"report-subs", avi, "--reason", "1", "--part", "1", "--player", "1"}).exitCode, 2)
        << "needs a login";
    ZapamietajLogin("jan", ZakodujHaslo(kHaslo));
    // Remembers the log length, so the loop below checks only requests made by the refused runs.
    const std::size_t before = server.LogLines().size();

    // Each case leaves out a required option or gives --reason outside 1 to 9. "10" and "x" both
    // get the same range message.
    const struct {
        std::vector<std::string> args;
        const char* err;
    } refused[] = {
        {{"--reason", "1", "--player", "3"},
         "Proszę wskazać, której części napisów dotyczy problem. (--part)"},
        {{"--part", "2"}, "Proszę wskazać na czym polega problem. (--reason)"},
        {{"--reason", "10", "--part", "1", "--player", "1"}, "--reason przyjmuje numer od 1 do 9"},
        {{"--reason", "x", "--part", "1", "--player", "1"}, "--reason przyjmuje numer od 1 do 9"},
    };
    for (const auto& c : refused) {
        std::vector<std::string> args{"report-subs", avi};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = Subvane(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // A refused command line asks nothing; one that fails its checks asked only for the subtitles.
    const auto asked = server.LogLines();
    // Only runs that pass argument checking reach the server at all. Any request they did make
    // must carry mode "9"; if none reached it, the loop checks nothing.
    for (std::size_t i = before; i < asked.size(); ++i)
        EXPECT_EQ(test::LoggedFields(asked[i])["mode"], "9");

    // The numbers map to the texts in the report: reason 2 to the timing text, part 11 to "Nie
    // jestem w stanie…", player 30 to "VLC". --lang eng is sent upper-cased as "ENG".
    auto sent = Subvane({"report-subs", avi, "--reason", "2", "--part", "11", "--player", "30", "--comment",
                         "Przesunięte o 2 s", "--lang", "eng"});
    EXPECT_EQ(sent.exitCode, 0) << sent.err;
    EXPECT_EQ(sent.out, "Twój raport został przesłany do moderatora.\nPo jego weryfikacji zostaną podjęte "
                        "odpowiednie\nkroki, mające na celu usunięcie problemu.\n");
    auto lines = server.LogLines();
    // The line before the report is the subtitle request the report follows, and it carries the
    // language too.
    EXPECT_EQ(test::LoggedFields(lines[lines.size() - 2])["downloaded_subtitles_lang"], "ENG");
    auto report = test::LoggedFields(lines.back());
    EXPECT_EQ(report["mode"], "64");
    EXPECT_EQ(report["RBS_VideoFile"], "sample.avi");
    EXPECT_EQ(report["RBS_SubFormatDB"], "SRT");
    EXPECT_EQ(report["RBS_Lang"], "ENG");
    EXPECT_EQ(report["RBS_ProblemKind"],
              "Napisy są do tego filmu, ale wyświetlają się nieodpowiednim momencie");
    EXPECT_EQ(report["RBS_ProblemPercent"], "Nie jestem w stanie udzielić odpowiedzi na to pytanie");
    EXPECT_EQ(report["RBS_ProblemPlayer"], "VLC");
    EXPECT_EQ(report["RBS_ProblemComment"], "Przesunięte o 2 s");
    // The duration depends on the fixture file, so only its presence is checked.
    EXPECT_FALSE(report["RBS_SubDurationMS"].empty());
}

} // namespace
} // namespace subvane
