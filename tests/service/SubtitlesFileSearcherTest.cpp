// The scan before an upload: pairing, the verdicts in their order, the service check, scan order with
// checks running side by side, and stopping.
#include "service/SubtitlesFileSearcher.h"

#include "ApiTestServer.h"
#include "platform/MainThread.h"
#include "settings/Settings.h"
#include "support/DevServerProcess.h"
#include "support/SubtitleFolders.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace subvane {
namespace {

namespace fs = std::filesystem;
using test::CopyVideo;
using test::kEnglishLine;
using test::kPolishLine;
using test::WriteFile;

struct TScanned {
    std::vector<std::string> folders;
    std::vector<std::shared_ptr<TSubSearchResult>> wyniki;
    std::vector<int> counts;
    bool ended = false;
};

// Runs a scan to its end, this thread being the main thread; `afterStart` runs right after it started.
TScanned Scan(const std::vector<std::string>& dirs,
              const std::function<void(TThreadSearchFiles&)>& afterStart = {}) {
    TScanned s;
    TThreadSearchFiles scan(dirs, {[&](const std::string& f) { s.folders.push_back(f); },
                                   [&](std::shared_ptr<TSubSearchResult> w, int n) {
                                       s.wyniki.push_back(w);
                                       s.counts.push_back(n);
                                   },
                                   [&] { s.ended = true; }});
    if (afterStart)
        afterStart(scan);
    EXPECT_TRUE(test::PumpUntil([&] { return s.ended; }, [] { MainThread::CheckSynchronize(100); }))
        << "the scan did not end";
    return s;
}

// The value of a text field in a line of the devserver's request log.
std::string LoggedField(const std::string& line, const std::string& name) {
    std::size_t at = line.find("{\"name\":\"" + name + "\"");
    if (at == std::string::npos)
        return "<none>";
    at = line.find("\"value\":\"", at);
    if (at == std::string::npos)
        return "<none>";
    at += 9;
    return line.substr(at, line.find('"', at) - at);
}

TEST(SubtitlesFileSearcher, PairsWithTheFirstVideoOfTheTableInEitherCase) {
    test::TempDir dir;
    for (const char* name :
         {"a.srt", "a.mkv", "a.avi", "b.srt", "b.MKV", "c.srt", "c.txt.avi", "d.srt", "d.Avi", "f.pl.srt",
          "f.en.TXT", "f.mp4", "g.PL.srt", "g.pl.avi", "g.avi", "h.de.srt", "h.avi"})
        WriteFile(dir / name, "x");
    fs::create_directory(dir / "e.avi");
    WriteFile(dir / "e.srt", "x");
    EXPECT_EQ(PlikVideoDlaNapisow((dir / "a.srt").string()),
              (dir / "a.avi").string()); // avi comes before mkv
    EXPECT_EQ(PlikVideoDlaNapisow((dir / "b.srt").string()), (dir / "b.MKV").string());
    EXPECT_EQ(PlikVideoDlaNapisow((dir / "c.srt").string()), "");
    EXPECT_EQ(PlikVideoDlaNapisow((dir / "d.srt").string()), ""); // mixed case is another name
    EXPECT_EQ(PlikVideoDlaNapisow((dir / "e.srt").string()), ""); // a folder is no video
    // Language-coded names belong to the video without the code, unless a video carries it too.
    EXPECT_EQ(PlikVideoDlaNapisow((dir / "f.pl.srt").string()), (dir / "f.mp4").string());
    EXPECT_EQ(PlikVideoDlaNapisow((dir / "f.en.TXT").string()), (dir / "f.mp4").string());
    EXPECT_EQ(PlikVideoDlaNapisow((dir / "g.PL.srt").string()), (dir / "g.avi").string());
    EXPECT_EQ(PlikVideoDlaNapisow((dir / "h.de.srt").string()), "");
}

TEST(SubtitlesFileSearcher, LengthVerdictsRoundHalvesToEven) {
    const struct {
        std::int64_t movie, subs;
        TTypStatusuWyszuk typ;
        const char* status;
    } cases[] = {
        {6000000, 3599000, tswSubTooShort,
         "Napisy prawdopodobnie za krótkie, są krótsze o 2401 sekund(y) od filmu"},
        {6000000, 3600000, tswAllOK, ""},
        {10000, 5500, tswSubTooShort, "Napisy prawdopodobnie za krótkie, są krótsze o 4 sekund(y) od filmu"},
        {10000, 4500, tswSubTooShort, "Napisy prawdopodobnie za krótkie, są krótsze o 6 sekund(y) od filmu"},
        {5999, 10000, tswSubTooLong, "Napisy prawdopodobnie za długie, są dłuższe o 4 sekund(y) od filmu"},
        {6000, 10000, tswAllOK, ""},
        {0, 0, tswAllOK, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.movie) + " / " + std::to_string(c.subs));
        TSubSearchResult w(nullptr, tswAllOK, "", false, nullptr);
        OcenDlugosc(w, c.movie, c.subs);
        EXPECT_EQ(w.StatusTyp, c.typ);
        EXPECT_EQ(w.Status, c.status);
    }
}

class SubtitlesScan : public ::testing::Test {
protected:
    void SetUp() override {
        OpenSettingsFiles(settings.path());
        SetSetting(ustawienia::adres_api, server.Url(""));
        movieMs = test::VideoDurationMs(fs::path(SUBVANE_FIXTURES) / "sample.avi");
    }
    test::TempDir settings, dir;
    // Each answer a little late, so that the side-by-side checks finish out of order.
    test::TDevServerProcess server{{"--catalogue", SUBVANE_SAMPLE_CATALOGUE, "--delay-ms", "30"}};
    std::int64_t movieMs = 0;
};

TEST_F(SubtitlesScan, VerdictsComeInTheirOrderAndInScanOrder) {
    const std::int64_t good = movieMs * 9 / 10;
    // txt files come before srt files in a folder, a subfolder after both.
    WriteFile(dir / "b.txt", test::Srt(good, kPolishLine)); // no video
    WriteFile(dir / "c.txt", test::TmPlayer(good, kPolishLine));
    CopyVideo(dir / "c.avi", "sample.avi", "c");
    WriteFile(dir / "d.txt", test::TmPlayer(good, kEnglishLine)); // the service has this video's English ones
    CopyVideo(dir / "d.mkv", "sample.mkv");
    WriteFile(dir / "x.txt", "nothing a subtitle reader knows");
    WriteFile(dir / "a.srt", test::Srt(good, kPolishLine));
    CopyVideo(dir / "a.avi", "sample.avi", "a");
    WriteFile(dir / "e.srt", test::Srt(movieMs / 4, kPolishLine));
    CopyVideo(dir / "e.avi", "sample.avi", "e");
    WriteFile(dir / "f.srt", test::Srt(good, kPolishLine, "www.subvane.example - nowa jakość napisów."));
    CopyVideo(dir / "f.avi", "sample.avi"); // known to the service, but never asked about
    WriteFile(dir / "l.srt", test::Srt(movieMs * 3, kPolishLine));
    CopyVideo(dir / "l.avi", "sample.avi", "l");
    WriteFile(dir / "p.srt", test::Srt(good, kPolishLine));
    CopyVideo(dir / "p.avi", "sample.avi"); // the service has Polish ones
    fs::create_directory(dir / "sub");
    WriteFile(dir / "sub" / "h.srt", test::Srt(good, kEnglishLine));
    CopyVideo(dir / "sub" / "h.avi", "sample.avi", "h");

    TScanned s = Scan({dir.path().string()});

    auto seconds = [&](std::int64_t ms) { return std::to_string((ms + 500) / 1000); };
    const struct {
        const char* name;
        TTypStatusuWyszuk typ;
        std::string status;
    } expected[] = {
        {"b.txt", tswNoVideoFile, kStatusBrakVideo},
        {"c.txt", tswTmplayer, kStatusTmplayer},
        {"d.txt", tswAlreadyInDB, kStatusWBazie},
        {"a.srt", tswAllOK, kStatusGotowe},
        {"e.srt", tswSubTooShort,
         "Napisy prawdopodobnie za krótkie, są krótsze o " + seconds(movieMs - movieMs / 4) +
             " sekund(y) od filmu"},
        {"f.srt", tswSubFromSubvane, kStatusZSubvane},
        {"l.srt", tswSubTooLong,
         "Napisy prawdopodobnie za długie, są dłuższe o " + seconds(movieMs * 2) + " sekund(y) od filmu"},
        {"p.srt", tswAlreadyInDB, kStatusWBazie},
        {"sub/h.srt", tswAllOK, kStatusGotowe},
    };
    ASSERT_EQ(s.wyniki.size(), std::size(expected));
    for (std::size_t i = 0; i < s.wyniki.size(); ++i) {
        const TSubSearchResult& w = *s.wyniki[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(fs::relative(w.Subtitles->Path, dir.path()).string(), expected[i].name);
        EXPECT_EQ(w.StatusTyp, expected[i].typ);
        EXPECT_EQ(w.Status, expected[i].status);
        EXPECT_EQ(w.CanUpload, expected[i].typ == tswAllOK);
        EXPECT_EQ(s.counts[i], static_cast<int>(i) + 1);
    }
    EXPECT_EQ(s.folders, (std::vector<std::string>{dir.path().string(), (dir / "sub").string()}));
    // One check per entry with a video that is not the service's own, with the video's facts, no login.
    const auto log = server.LogLines();
    EXPECT_EQ(log.size(), 7u);
    for (const auto& line : log) {
        EXPECT_EQ(LoggedField(line, "mode"), "2056") << line; // video facts and the check
        EXPECT_EQ(LoggedField(line, "user_nick"), "") << line;
    }
    // The row as the list shows it.
    auto row = TekstyWiersza(*s.wyniki[3]);
    EXPECT_EQ(row[0], "a.srt");
    EXPECT_EQ(row[2], "SRT");
    EXPECT_EQ(row[5], "polski");
    EXPECT_EQ(row[6], kStatusGotowe);
}

TEST_F(SubtitlesScan, WithoutAServiceTheLocalVerdictStands) {
    SetSetting(ustawienia::adres_api, std::string("http://127.0.0.1:1"));
    WriteFile(dir / "a.srt", test::Srt(movieMs * 9 / 10, kPolishLine));
    CopyVideo(dir / "a.avi", "sample.avi");
    TScanned s = Scan({dir.path().string()});
    ASSERT_EQ(s.wyniki.size(), 1u);
    EXPECT_EQ(s.wyniki[0]->StatusTyp, tswAllOK);
    EXPECT_TRUE(s.wyniki[0]->CanUpload);
}

TEST_F(SubtitlesScan, MicroDvdWithoutVideoHasNoDurationAndUnreadableVideosDropTheFile) {
    WriteFile(dir / "m.txt", "{250}{300}Zażółć gęślą jaźń.\r\n{400}{450}Całą noc.\r\n");
    WriteFile(dir / "v.srt", test::Srt(1000, kPolishLine));
    WriteFile(dir / "v.avi", "no container at all"); // its duration is no number
    TScanned s = Scan({dir.path().string()});
    ASSERT_EQ(s.wyniki.size(), 1u);
    auto row = TekstyWiersza(*s.wyniki[0]);
    EXPECT_EQ(row[2], "MicroDVD");
    EXPECT_EQ(row[3], "brak danych");
    EXPECT_EQ(row[4], "");
}

TEST_F(SubtitlesScan, StoppingEndsTheScanAtTheNextFolderAndKeepsWhatWasFound) {
    // The scan waits in the first folder for the service (at most kRownoczesneSprawdzenia checks are
    // under way), which holds its answers back until the stop has been asked for.
    std::atomic<bool> stopAsked = false;
    test::ApiTestServer held([&](const test::CapturedRequest&, int, httplib::Response& res) {
        test::WaitUntil([&] { return stopAsked.load(); });
        res.set_content("<result/>", test::kPlainAnswerType);
    });
    SetSetting(ustawienia::adres_api, held.Address());
    const std::string names[] = {"a", "b", "c", "d"};
    static_assert(std::size(names) == kRownoczesneSprawdzenia + 1);
    for (const auto& name : names) {
        WriteFile(dir / (name + ".srt"), test::Srt(movieMs * 9 / 10, kPolishLine));
        CopyVideo(dir / (name + ".avi"), "sample.avi", name);
    }
    fs::create_directory(dir / "sub");
    WriteFile(dir / "sub" / "e.txt", test::Srt(1000, kPolishLine));
    TScanned s = Scan({dir.path().string()}, [&](TThreadSearchFiles& scan) {
        const bool waiting =
            test::WaitUntil([&] { return held.Requests().size() >= kRownoczesneSprawdzenia; });
        scan.Terminate();
        stopAsked = true;
        ASSERT_TRUE(waiting);
    });
    ASSERT_EQ(s.wyniki.size(), std::size(names));
    EXPECT_EQ(s.wyniki[0]->Subtitles->Path, (dir / "a.srt").string());
    EXPECT_EQ(s.folders, std::vector<std::string>{dir.path().string()});
}

} // namespace
} // namespace subvane
