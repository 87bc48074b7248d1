// The bad-subtitles report: its facts from a download, the order of its checks, its choice lists,
// and what the service receives.
#include "service/RaportZlychNapisow.h"

#include "service/Konto.h"
#include "settings/Settings.h"
#include "support/DevServerProcess.h"
#include "support/LoggedFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace subvane {
namespace {

const std::string kAvi = SUBVANE_FIXTURES "/sample.avi";

TEST(RaportZlychNapisow, FactsComeFromTheVideoAndTheSubtitlesAsShown) {
    TMediaInfo video(kAvi);
    TNapisy napisy(23.976);
    napisy.LoadFromFile(SUBVANE_FIXTURES "/subtitles/sample.srt");
    // SubFormatDB stays the loaded SRT while SubFormatUser follows this change, so the two report
    // fields differ.
    napisy.SetTypNapisowNew(tnMDVD); // saved in another format than received

    // The language "pl" is upper-cased; the video's millisecond duration is taken as its value
    // text, while the subtitles' is a number.
    tReportBadSubs r = RaportDlaWyniku(video, &napisy, "pl");
    EXPECT_EQ(r.FileHash, video.HashSubvane());
    EXPECT_EQ(r.VideoFile, "sample.avi");
    EXPECT_EQ(r.SubFormatDB, "SRT");
    EXPECT_EQ(r.SubFormatUser, "MicroDVD");
    EXPECT_EQ(r.MovieDuration, video.czas_trwania_sformatowany_krotki());
    EXPECT_EQ(r.MovieDurationMs, video.Value(TMediaValue::czas_trwania_ms));
    EXPECT_EQ(r.SubDuration, napisy.czas_trwania_sformatowany());
    EXPECT_EQ(r.SubDurationMS, napisy.czas_trwania_msec());
    EXPECT_GT(r.SubDurationMS, 0);
    EXPECT_EQ(r.Lang, "PL"); // upper case whatever the result says
    EXPECT_TRUE(r.ProblemKind.empty() && r.ProblemPercent.empty() && r.ProblemPlayer.empty());

    // Without subtitles, the format stays empty and the duration 0, while the video's facts are
    // still filled in.
    tReportBadSubs bez = RaportDlaWyniku(video, nullptr, "eng");
    EXPECT_EQ(bez.FileHash, r.FileHash);
    EXPECT_EQ(bez.SubFormatDB, "");
    EXPECT_EQ(bez.SubDurationMS, 0);
    EXPECT_EQ(bez.Lang, "ENG");
}

TEST(RaportZlychNapisow, TheFirstUnansweredQuestionIsNamed) {
    tReportBadSubs r;
    // Each step answers one more question in the order kind, percent, player; missing is the index
    // of the first question still open, or -1 once all three are answered.
    const struct {
        std::string* answer;
        int missing; // after answering, -1: complete
    } steps[] = {{nullptr, 0}, {&r.ProblemKind, 1}, {&r.ProblemPercent, 2}, {&r.ProblemPlayer, -1}};
    for (const auto& step : steps) {
        if (step.answer)
            *step.answer = "x";
        auto brak = SprawdzRaport(r);
        ASSERT_EQ(brak.has_value(), step.missing >= 0);
        if (brak) {
            EXPECT_EQ(brak->pytanie, step.missing);
        }
    }
    // Clearing only the player brings back its warning, even though kind and percent stay
    // answered.
    r.ProblemPlayer.clear();
    EXPECT_STREQ(SprawdzRaport(r)->ostrzezenie,
                 "Proszę wskazać, w jakim odtwarzaczu napisy stwarzają problem.");
}

TEST(RaportZlychNapisow, PlayersAreListedAlphabeticallyBetweenTheFixedEnds) {
    EXPECT_STREQ(kProblemPlayers.front(), "Odtwrzacz stacjonarny typu: DVD/BLU-RAY");
    EXPECT_STREQ(kProblemPlayers.back(), "ŻADEN Z POWYŻSZYCH");
    // tolower works on single bytes, so only ASCII letters fold; Polish letters compare by their
    // raw bytes.
    auto lower = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // The first and last entries are fixed and left out of the ordering check.
    EXPECT_TRUE(std::is_sorted(kProblemPlayers.begin() + 1, kProblemPlayers.end() - 1,
                               [&](const char* a, const char* b) { return lower(a) < lower(b); }));
    // Index 1 is 90% and index 9 is 10%, a step of ten per index.
    EXPECT_STREQ(kProblemPercents[1], "Problem dotyczy około 90% napisów");
    EXPECT_STREQ(kProblemPercents[9], "Problem dotyczy około 10% napisów");
}

TEST(RaportZlychNapisow, TheServiceReceivesEveryFieldAsFilled) {
    test::TempDir settings;
    OpenSettingsFiles(settings.path());
    // This test runs against the development server, so the login must be one of its accounts.
    test::TDevServerProcess server;
    ASSERT_EQ(server.AddAccount("jan", "Hasło z ż"), 0);
    SetSetting(ustawienia::adres_api, server.Url(""));

    TMediaInfo video(kAvi);
    TNapisy napisy(23.976);
    napisy.LoadFromFile(SUBVANE_FIXTURES "/subtitles/sample-mdvd.txt");
    tReportBadSubs r = RaportDlaWyniku(video, &napisy, "pl");
    // The expected texts below show what kind 4, percent 10 and player 20 are.
    r.ProblemKind = kProblemKinds[4];
    r.ProblemPercent = kProblemPercents[10];
    r.ProblemPlayer = kProblemPlayers[20];
    TApiSubvane api;
    api.user_nick = "jan";
    api.user_password = ZakodujHaslo("Hasło z ż");
    api.SendReportBadSubs(&r);
    ASSERT_TRUE(api.Execute());
    EXPECT_TRUE(api.StatusReportBadSubs) << api.ErrorReportBadSubs;

    // The server's last log line is this request; its logged fields are looked up by name, and
    // names not listed are ignored.
    auto fields = test::LoggedFields(server.LogLines().back());
    // mode 64 is the report bit alone; SubFormatDB is MicroDVD because no format change was made
    // after loading.
    const std::pair<const char*, std::string> expected[] = {
        {"mode", "64"},
        {"RBS_FileHash", video.HashSubvane()},
        {"RBS_VideoFile", "sample.avi"},
        {"RBS_SubFormatDB", "MicroDVD"},
        {"RBS_SubFormatUser", "MicroDVD"},
        {"RBS_MovieDuration", r.MovieDuration},
        {"RBS_SubDuration", r.SubDuration},
        {"RBS_MovieDurationMS", r.MovieDurationMs},
        {"RBS_SubDurationMS", std::to_string(r.SubDurationMS)},
        {"RBS_Lang", "PL"},
        {"RBS_ProblemKind", "Napisy mają złe kodowanie, krzaki zamiast polskich liter"},
        {"RBS_ProblemPercent", "Nie jestem w stanie udzielić odpowiedzi na to pytanie"},
        {"RBS_ProblemPlayer", "mpv"},
        {"RBS_ProblemComment", ""}, // an empty comment is sent empty
    };
    for (const auto& [name, value] : expected) {
        ASSERT_TRUE(fields.contains(name)) << name;
        EXPECT_EQ(fields[name], value) << name;
    }
}

} // namespace
} // namespace subvane
