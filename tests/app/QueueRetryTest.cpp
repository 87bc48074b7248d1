// The queue asking again by itself: its schedule, what it skips, and a retry that finds subtitles.
#include "app/QueueRetry.h"

#include "app/Kolejka.h"
#include "app/PobieranieNapisow.h"
#include "app/PobierzNapisyTask.h"
#include "platform/MainThread.h"
#include "settings/Settings.h"
#include "support/DevServerProcess.h"
#include "support/QuietDownloadUi.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using TClock = TQueueRetry::TClock;

std::int64_t Seconds(TClock::time_point t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

class QueueRetryTest : public ::testing::Test {
protected:
    void SetUp() override { OpenSettingsFiles(settings.path()); }

    std::string Video(const std::string& name) {
        test::WriteFile(videos / name, "video " + name);
        return (videos / name).string();
    }
    // A video queued `ago` before `start`, `retries` retries made so far.
    void Queue(const std::string& hash, const std::string& path, std::chrono::seconds ago, int retries = 0,
               int lang = 0) {
        KolejkaInifile().WriteString(kKolejkaSection, hash, path);
        WriteRetry(KolejkaInifile(), hash, {Seconds(start - ago), retries, lang});
    }
    // What the queue retried at `now`.
    std::vector<std::pair<std::string, int>> RetriedAt(TQueueRetry& retry, TClock::time_point now) {
        asked.clear();
        next = retry.Process(now);
        return asked;
    }
    TQueueRetry Retry(TRetrySchedule schedule = DefaultRetrySchedule()) {
        return TQueueRetry(
            KolejkaInifile(), [this](const std::string& path, int lang) { asked.emplace_back(path, lang); },
            std::move(schedule));
    }

    test::TempDir settings, videos;
    const TClock::time_point start = TClock::time_point(std::chrono::seconds(1'800'000'000));
    std::vector<std::pair<std::string, int>> asked;
    TClock::time_point next;
};

TEST_F(QueueRetryTest, EachEntryWaitsOneHourThenThreeThenTwelveThenADay) {
    const std::string film = Video("film.avi");
    Queue("h1", film, 0s, 0, 1);
    TQueueRetry retry = Retry();
    const std::pair<std::chrono::hours, int> stages[] = {{1h, 1}, {3h, 2}, {12h, 3}, {24h, 4}, {24h, 5}};
    TClock::time_point last = start;
    for (const auto& [wait, retries] : stages) {
        SCOPED_TRACE(retries);
        EXPECT_TRUE(RetriedAt(retry, last + wait - 1s).empty());
        EXPECT_EQ(next, last + wait); // the owner comes back exactly when it is due
        EXPECT_EQ(RetriedAt(retry, last + wait), (std::vector<std::pair<std::string, int>>{{film, 1}}));
        last += wait;
        EXPECT_EQ(ReadRetry(KolejkaInifile(), "h1"), (TRetryRecord{Seconds(last), retries, 1}));
        EXPECT_EQ(NextRetry(*ReadRetry(KolejkaInifile(), "h1")),
                  last + (retries < 5 ? stages[retries].first : 24h));
    }
    EXPECT_EQ(KolejkaInifile().ReadString(kKolejkaSection, "h1", ""), film); // the download decides its fate
}

TEST_F(QueueRetryTest, MissingVideosAndVideosWithSubtitlesWaitWithoutLosingTheirPlace) {
    const std::string missing = (videos / "na dysku zewnętrznym.avi").string();
    const std::string subtitled = Video("b.avi");
    test::WriteFile(videos / "b.pl.srt", "1");
    const std::string waiting = Video("c.avi");
    Queue("h1", missing, 2h);
    Queue("h2", subtitled, 2h);
    Queue("h3", waiting, 2h);
    TQueueRetry retry = Retry();
    EXPECT_EQ(RetriedAt(retry, start), (std::vector<std::pair<std::string, int>>{{waiting, 0}}));
    EXPECT_EQ(next, start + TQueueRetry::kLookAgain); // the skipped ones are due still
    EXPECT_EQ(ReadRetry(KolejkaInifile(), "h1"), (TRetryRecord{Seconds(start - 2h), 0, 0}));

    Video("na dysku zewnętrznym.avi"); // the drive is back
    fs::remove(videos / "b.pl.srt");
    EXPECT_EQ(RetriedAt(retry, start + 1min),
              (std::vector<std::pair<std::string, int>>{{missing, 0}, {subtitled, 0}}));
    EXPECT_EQ(KolejkaInifile().ReadSection(kKolejkaSection), (std::vector<std::string>{"h1", "h2", "h3"}));
}

// A large queue of an older version costs no write: an entry without a record waits from when the
// retries first saw it, which they keep in memory until they ask for it.
TEST_F(QueueRetryTest, EntriesWithoutARecordStartWaitingWithoutAWriteAndTheSettingSwitchesRetriesOff) {
    const std::string film = Video("film.avi");
    KolejkaInifile().WriteString(kKolejkaSection, "old", film); // queued by an older version
    KolejkaInifile().WriteString(kKolejkaSection, "spoilt", film);
    KolejkaInifile().WriteString(kRetrySection, "spoilt", "jutro,1,0");
    KolejkaInifile().Flush();
    const std::string before = test::ReadFile(settings / "kolejka.ini");
    TQueueRetry retry = Retry({10min});
    EXPECT_TRUE(RetriedAt(retry, start).empty());
    EXPECT_TRUE(RetriedAt(retry, start + 9min).empty());
    KolejkaInifile().Flush();
    EXPECT_EQ(test::ReadFile(settings / "kolejka.ini"), before);
    EXPECT_EQ(next, start + 10min); // a whole wait after they were first seen

    SetSetting(ustawienia::ponawiaj_kolejke, false);
    EXPECT_TRUE(RetriedAt(retry, start + 1h).empty());
    SetSetting(ustawienia::ponawiaj_kolejke, true);
    EXPECT_EQ(RetriedAt(retry, start + 1h).size(), 2u);
    EXPECT_EQ(ReadRetry(KolejkaInifile(), "old"), (TRetryRecord{Seconds(start + 1h), 1, 0}));
    EXPECT_EQ(ReadRetry(KolejkaInifile(), "spoilt"), (TRetryRecord{Seconds(start + 1h), 1, 0}));
}

TEST_F(QueueRetryTest, RecordsOfEntriesThatLeftTheQueueAreDropped) {
    WriteRetry(KolejkaInifile(), "gone", {Seconds(start), 1, 0});
    TQueueRetry retry = Retry();
    RetriedAt(retry, start);
    EXPECT_TRUE(KolejkaInifile().ReadSection(kRetrySection).empty());
}

// A record whose numbers would overflow the times worked out from them is spoilt: the entry waits
// from when it was first seen, and the count of retries stops at its largest value.
TEST_F(QueueRetryTest, RecordsThatWouldOverflowAreRejectedOrClamped) {
    const std::string film = Video("film.avi");
    const struct {
        const char* record;
        bool retriedAtOnce;
        bool retriedAfterAWait;
    } cases[] = {
        {"9999999999999,0,0", false, true},       // year 318,857: would be due in the past
        {"9223372036854775807,0,0", false, true}, // the largest time there is
        {"-5,0,0", false, true},                  // before 1970
        {"1799827200,2147483647,0", true, false}, // due; its count of retries cannot grow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        KolejkaInifile().WriteString(kKolejkaSection, "h", film);
        KolejkaInifile().WriteString(kRetrySection, "h", c.record);
        TQueueRetry retry = Retry();
        EXPECT_EQ(RetriedAt(retry, start).size(), c.retriedAtOnce ? 1u : 0u);
        EXPECT_EQ(RetriedAt(retry, start + 1h).size(), c.retriedAfterAWait ? 1u : 0u);
        const auto record = ReadRetry(KolejkaInifile(), "h");
        ASSERT_TRUE(record);
        EXPECT_GE(record->retries, 1);
        EXPECT_LE(record->lastTry, Seconds(start + 1h));
    }
}

// The owner's limit of requests: what is due beyond it waits for the next pass, its record unmoved.
TEST_F(QueueRetryTest, APassTakesNoMoreThanItIsAllowed) {
    const std::string a = Video("a.avi"), b = Video("b.avi"), c = Video("c.avi");
    Queue("ha", a, 2h);
    Queue("hb", b, 2h);
    Queue("hc", c, 2h);
    TQueueRetry retry = Retry();
    asked.clear();
    EXPECT_EQ(retry.Process(start, 2), start);
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, int>>{{a, 0}, {b, 0}}));
    EXPECT_EQ(ReadRetry(KolejkaInifile(), "hc"), (TRetryRecord{Seconds(start - 2h), 0, 0}));
    asked.clear();
    retry.Process(start + 1s, 2);
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, int>>{{c, 0}}));
}

TEST_F(QueueRetryTest, TheQueueKeepsItsRecordsBesideItsEntries) {
    TKolejka kolejka(KolejkaInifile());
    kolejka.Add("h1", "/filmy/a.avi", 1, start);
    EXPECT_EQ(ReadRetry(KolejkaInifile(), "h1"), (TRetryRecord{Seconds(start), 0, 1}));
    WriteRetry(KolejkaInifile(), "h1", {Seconds(start), 2, 1});
    kolejka.Add("h1", "/filmy/a.avi", 0, start + 1h); // missed again: the wait starts over, the stage stays
    EXPECT_EQ(ReadRetry(KolejkaInifile(), "h1"), (TRetryRecord{Seconds(start + 1h), 2, 0}));
    // An older version reads the queue as it always did.
    KolejkaInifile().Flush();
    EXPECT_EQ(test::ReadFile(settings / "kolejka.ini"), "[kolejka]\nh1=/filmy/a.avi\n\n[ponowienia]\nh1=" +
                                                            std::to_string(Seconds(start + 1h)) + ",2,0\n");
    kolejka.Remove("h1");
    EXPECT_FALSE(ReadRetry(KolejkaInifile(), "h1"));
    EXPECT_TRUE(KolejkaInifile().ReadSection(kRetrySection).empty());
}

TEST_F(QueueRetryTest, ARetryThatFindsSubtitlesTakesTheVideoOffTheQueue) {
    test::TDevServerProcess server;
    SetSetting(ustawienia::adres_api, server.Url(""));
    SetSetting(ustawienia::alternatywne_wyszukiwanie, false);
    SetSetting(ustawienia::recenzje, false);
    // The sample video has subtitles in the catalogue by now; the copy with other bytes has none.
    fs::copy_file(fs::path(SUBVANE_FIXTURES) / "sample.avi", videos / "film.avi");
    const std::string found = (videos / "film.avi").string();
    const std::string missed = Video("nowy.avi");
    Queue("d06fa83bf04dbd436f38d522caec2ae7", found, 1h);
    const std::string missedHash = "0123456789abcdef0123456789abcdef";
    Queue(missedHash, missed, 1h, 1);

    test::TQuietDownloadUi ui;
    TPobieranieNapisow flow(ui);
    TQueueRetry retry(KolejkaInifile(), [&](const std::string& path, int lang) {
        flow.PobierzNapisy(path, lang, {NotifyByTrayBalloon, 0}, DlFromFile);
    });
    retry.Process(start); // only the first is due
    ASSERT_TRUE(test::PumpUntil([&] { return flow.uruchomionych_watkow() == 0; },
                                [] { MainThread::CheckSynchronize(20); }));
    EXPECT_EQ(ui.saved, std::vector<std::string>{(videos / "film.txt").string()});
    EXPECT_EQ(KolejkaInifile().ReadSection(kKolejkaSection), std::vector<std::string>{missedHash});
    EXPECT_EQ(KolejkaInifile().ReadSection(kRetrySection), std::vector<std::string>{missedHash});
}

} // namespace
} // namespace subvane
