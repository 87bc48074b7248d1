#include "app/Kolejka.h"

#include "app/QueueRetry.h"
#include "settings/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace subvane {
namespace {

class KolejkaTest : public ::testing::Test {
protected:
    void SetUp() override { OpenSettingsFiles(dir.path()); }

    std::string Video(const std::string& name, bool withSubtitles = false) {
        auto path = dir / name;
        test::WriteFile(path, "video");
        if (withSubtitles)
            test::WriteFile(std::filesystem::path(path).replace_extension("srt"), "1");
        return path.string();
    }
    void Queue(const std::string& hash, const std::string& path) {
        KolejkaInifile().WriteString(kKolejkaSection, hash, path);
    }

    test::TempDir dir;
};

TEST_F(KolejkaTest, ListsWaitingVideosInFileOrderWithTheirStatus) {
    Queue("h1", Video("a.avi"));
    Queue("h2", (dir / "gone.avi").string());
    Queue("h3", Video("b.mkv", true));
    TKolejka kolejka(KolejkaInifile());
    kolejka.Load();
    ASSERT_EQ(kolejka.Rows().size(), 2u);
    EXPECT_EQ(kolejka.Rows()[0].Hash, "h1");
    EXPECT_EQ(kolejka.Rows()[0].Status, "Nie sprawdzono jeszcze");
    EXPECT_EQ(kolejka.Rows()[1].StatusTyp, TTypStatusuKolejka::tskSubsNotCheckedButExists);
    EXPECT_EQ(kolejka.Rows()[1].Status, "Nie sprawdzono jeszcze, znaleziono napisy na dysku");
    EXPECT_TRUE(KolejkaInifile().ValueExists(kKolejkaSection, "h2")); // a missing video keeps its key
}

TEST_F(KolejkaTest, EmptyQueueStartsNothing) {
    TKolejka kolejka(KolejkaInifile());
    kolejka.Load();
    EXPECT_FALSE(kolejka.StartSearch());
    EXPECT_TRUE(kolejka.SearchEnabled());
}

TEST_F(KolejkaTest, SearchIsEnabledAgainOneOutcomeEarly) {
    for (int rows : {1, 3}) {
        KolejkaInifile().WriteString("x", "y", "z"); // keeps the file when the queue section empties
        for (int i = 0; i < rows; ++i)
            Queue("h" + std::to_string(i), Video("v" + std::to_string(i) + ".avi"));
        TKolejka kolejka(KolejkaInifile());
        kolejka.Load();
        ASSERT_TRUE(kolejka.StartSearch());
        EXPECT_EQ(kolejka.ProgressMax(), rows - 1);
        EXPECT_FALSE(kolejka.SearchEnabled());
        for (int i = 0; i < rows; ++i) {
            kolejka.Outcome({kNieZnalezionoNapisow, kolejka.Rows()[i].FilePath});
            bool expectEnabled = i >= rows - 2 || rows == 1;
            EXPECT_EQ(kolejka.SearchEnabled(), expectEnabled) << rows << " rows, outcome " << i + 1;
            EXPECT_LE(kolejka.ProgressPosition(), kolejka.ProgressMax());
        }
        EXPECT_EQ(kolejka.Rows()[0].StatusTyp, TTypStatusuKolejka::tskSubsNotFund);
        kolejka.RemoveAll();
    }
}

TEST_F(KolejkaTest, OutcomesReachEveryRowOfTheirPathOnly) {
    const std::string video = Video("a.avi");
    Queue("h1", video);
    Queue("h2", video);
    Queue("h3", Video("b.avi"));
    TKolejka kolejka(KolejkaInifile());
    kolejka.Load();
    kolejka.StartSearch();
    kolejka.Outcome({kPobranoNapisy, video});
    kolejka.Outcome({kPobranoNapisy, "/somewhere/else.avi"});
    EXPECT_EQ(kolejka.Rows()[0].StatusTyp, TTypStatusuKolejka::tskSubsDownloaded);
    EXPECT_EQ(kolejka.Rows()[1].Status, "Pobrano napisy");
    EXPECT_EQ(kolejka.Rows()[2].StatusTyp, TTypStatusuKolejka::tskSubsNotChecked);
    EXPECT_EQ(kolejka.ProgressPosition(), 2);
}

TEST_F(KolejkaTest, Removals) {
    Queue("h1", Video("a.avi"));
    Queue("h2", Video("b.avi", true));
    Queue("h3", Video("c.avi"));
    TKolejka kolejka(KolejkaInifile());
    kolejka.Load();
    kolejka.RemoveWithSubtitlesOnDisk();
    EXPECT_EQ(KolejkaInifile().ReadSection(kKolejkaSection), (std::vector<std::string>{"h1", "h3"}));
    kolejka.RemoveAt(1);
    kolejka.RemoveAt(5); // no such row: nothing happens
    EXPECT_EQ(KolejkaInifile().ReadSection(kKolejkaSection), std::vector<std::string>{"h1"});
    ASSERT_EQ(kolejka.Rows().size(), 1u);
    kolejka.RemoveAll();
    EXPECT_TRUE(KolejkaInifile().ReadSection(kKolejkaSection).empty());
    EXPECT_TRUE(kolejka.Rows().empty());
}

// The next try as the window shows it, in local time (here UTC). 13.12.2026 12:00 UTC is 1797163200.
TEST_F(KolejkaTest, EachRowShowsItsNextTryOrWhyThereIsNone) {
    const char* zone = std::getenv("TZ");
    const std::string savedZone = zone ? zone : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    const std::chrono::system_clock::time_point now{std::chrono::seconds(1797163200)};
    const std::int64_t hourAgo = 1797163200 - 3600;
    Queue("h1", Video("first.avi"));     // queued an hour ago, not retried yet: due now
    Queue("h2", Video("second.avi"));    // retried once an hour ago: 3 h after that
    Queue("h3", Video("many.avi"));      // retried many times: daily
    Queue("h4", Video("new.avi"));       // no record yet: the first wait starts when the retries see it
    Queue("h5", Video("has.avi", true)); // subtitles on the disk: not asked for
    WriteRetry(KolejkaInifile(), "h1", {hourAgo, 0, 0});
    WriteRetry(KolejkaInifile(), "h2", {hourAgo, 1, 0});
    WriteRetry(KolejkaInifile(), "h3", {hourAgo, 7, 1});
    TKolejka kolejka(KolejkaInifile());
    kolejka.Load();
    const auto shown = [&] {
        kolejka.OdswiezProby(now);
        std::vector<std::string> texts;
        for (const auto& row : kolejka.Rows())
            texts.push_back(row.NastepnaProba);
        return texts;
    };
    EXPECT_EQ(shown(), (std::vector<std::string>{"wkrótce", "13.12.2026 14:00", "14.12.2026 11:00",
                                                 "13.12.2026 13:00", "-"}));
    SetSetting(ustawienia::ponawiaj_kolejke, false);
    EXPECT_EQ(shown(), std::vector<std::string>(5, "wyłączone"));

    savedZone.empty() ? ::unsetenv("TZ") : ::setenv("TZ", savedZone.c_str(), 1);
    ::tzset();
}

// A name the queue cannot store is the download's own trouble, not the settings': the once-per-run
// notice of settings that could not be saved stays for a real failure.
TEST_F(KolejkaTest, ANameWithALineBreakIsRefusedWithoutTakingTheSettingsNotice) {
    std::vector<std::string> reported;
    KeepUnsavedSettings([&](const std::string&, const std::string& reason) { reported.push_back(reason); });
    TKolejka kolejka(KolejkaInifile());
    try {
        kolejka.Add("0123456789abcdef0123456789abcdef", (dir / "film.avi\n-handle=777").string(), 0);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), kNazwaNieDoKolejki);
    }
    EXPECT_TRUE(KolejkaInifile().ReadSection(kKolejkaSection).empty());
    EXPECT_TRUE(reported.empty());
    EXPECT_FALSE(SettingsUnsaved());

    std::filesystem::remove_all(dir.path()); // a settings folder that is gone: this one is told
    SetSetting(ustawienia::jezyk, 1);
    SetSetting(ustawienia::recenzje, false);
    EXPECT_EQ(reported.size(), 1u);
    KeepUnsavedSettings({});
}

} // namespace
} // namespace subvane
