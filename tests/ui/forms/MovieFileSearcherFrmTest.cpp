/*
 * Tests for the movie-file search window. Each test fills a temporary folder with three videos and
 * one subtitle file, starts a scan with Szukaj and waits until Szukanie reports it over. It then
 * checks which videos reached the download callback, the group caption at each call, the log text
 * and the ten-second auto-close countdown that Timer1Timer drives. The callback reads the form
 * through `window`, so each test sets that pointer after building the form and before calling
 * Szukaj.
 */
#include "ui/forms/MovieFileSearcherFrm.h"

#include "platform/MainThread.h"
#include "settings/Settings.h"
#include "support/QtWait.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace subvane::forms {
namespace {

class MovieFileSearcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings files open in this test's own temporary folder before any setting is set or
        // read.
        OpenSettingsFiles(settings.path());
        // a.avi has a matching a.srt, so by default only c.AVI and b.mkv are expected as
        // downloads.
        for (const char* name : {"a.avi", "a.srt", "b.mkv", "c.AVI"})
            test::WriteFile(dir / name, "x");
    }
    // Runs the event loop until the scan ended, or fails at a deadline.
    void WaitForTheEnd(const TMovieFileSearcherFrm& frm) {
        ASSERT_TRUE(test::WaitFor([&] { return !frm.Szukanie(); })) << "the scan did not end";
    }
    static const TMovieFileSearcherControls& C(TMovieFileSearcherFrm& frm) {
        return TMovieFileSearcherTestView(frm).Controls();
    }

    test::TempDir settings, dir;
    // Each download as the file name without its folder, paired with the language passed on, in
    // call order.
    std::vector<std::pair<std::string, int>> downloads;
    std::vector<QString> captions; // the group's caption at each download
    // Must point at the form under test before the scan starts, because the callback dereferences
    // it.
    TMovieFileSearcherFrm* window = nullptr;
    TMovieFileSearcherFrm::TPobierz pobierz = [this](const std::string& video, int lang) {
        downloads.emplace_back(std::filesystem::path(video).filename().string(), lang);
        // The caption is recorded at the moment of each call, which shows whether the count was
        // raised before the download was asked for.
        captions.push_back(C(*window).GroupBox1->title());
    };
};

TEST_F(MovieFileSearcherTest, VideosWithoutSubtitlesAreDownloadedThenTheWindowCountsDown) {
    TMovieFileSearcherFrm frm(pobierz);
    window = &frm;
    frm.Szukaj(dir.path().string(), 1);
    // The countdown check box stays hidden while the scan runs.
    EXPECT_FALSE(C(frm).CheckBox1->isVisible());
    WaitForTheEnd(frm);
    // Grouped by extension in table order: avi (in any case) before mkv.
    EXPECT_EQ(downloads, (std::vector<std::pair<std::string, int>>{{"c.AVI", 1}, {"b.mkv", 1}}));
    // The count is already raised when each download starts: 1 for c.AVI, then 2 for b.mkv.
    EXPECT_EQ(captions, (std::vector<QString>{QStringLiteral("Znalezione filmy (1):"),
                                              QStringLiteral("Znalezione filmy (2):")}));
    EXPECT_EQ(C(frm).Memo1->toPlainText(), QStringLiteral("Znaleziono plik:c.AVI\nZnaleziono plik:b.mkv"));
    EXPECT_EQ(C(frm).Label1->text(),
              QStringLiteral("Zakończono wyszukiwanie filmów nie posiadających napisów"));

    // Ten seconds, then the window closes itself.
    ASSERT_TRUE(C(frm).Timer1->isActive());
    EXPECT_EQ(C(frm).CheckBox1->text(), QStringLiteral("Automatyczne zamknięcie okienka nastąpi za 10s."));
    EXPECT_TRUE(C(frm).CheckBox1->isVisible());
    // Each tick takes one second off. After 9 ticks 10 becomes 1s, and the tenth tick hides the
    // window and stops the timer.
    for (int i = 0; i < 9; ++i)
        frm.Timer1Timer();
    EXPECT_EQ(C(frm).CheckBox1->text(), QStringLiteral("Automatyczne zamknięcie okienka nastąpi za 1s."));
    EXPECT_TRUE(frm.isVisible());
    frm.Timer1Timer();
    EXPECT_FALSE(frm.isVisible());
    EXPECT_FALSE(C(frm).Timer1->isActive());
}

TEST_F(MovieFileSearcherTest, EveryVideoWhenTheSettingAsksAndTheNoticeStopsTheCountdown) {
    // With this setting every video is passed on, including a.avi, which has subtitles.
    SetSetting(ustawienia::SzukajNapisowDlaWszystkichFilmowwKatalogu, true);
    TMovieFileSearcherFrm frm(pobierz);
    window = &frm;
    // A negative language checks how out-of-range values reach the callback.
    frm.Szukaj(dir.path().string(), -5);
    WaitForTheEnd(frm);
    ASSERT_EQ(downloads.size(), 3u);
    EXPECT_EQ(downloads[0], std::make_pair(std::string("a.avi"), -1)); // a negative language is -1
    EXPECT_EQ(captions.back(), QStringLiteral("Znalezione filmy (3):"));
    EXPECT_EQ(C(frm).Label1->text(), QStringLiteral("Zakończono wyszukiwanie filmów"));

    // Clicking the countdown notice cancels the auto-close: the timer stops, the box hides and the
    // window stays open.
    QTest::mouseClick(C(frm).CheckBox1, Qt::LeftButton);
    EXPECT_FALSE(C(frm).Timer1->isActive());
    EXPECT_FALSE(C(frm).CheckBox1->isVisible());
    EXPECT_TRUE(frm.isVisible());
    frm.close();
}

TEST_F(MovieFileSearcherTest, StoppingStillEndsTheScanWithTheCloseButtonAndCountdown) {
    TMovieFileSearcherFrm frm(pobierz);
    window = &frm;
    frm.Szukaj(dir.path().string(), 0);
    frm.Button2Click(); // the scan may be over already; the end comes in either case
    WaitForTheEnd(frm);
    // After the end the close button (Button1) is shown in place of the stop button (Button2).
    EXPECT_TRUE(C(frm).Button1->isVisible());
    EXPECT_FALSE(C(frm).Button2->isVisible());
    EXPECT_TRUE(C(frm).Timer1->isActive());
    frm.close();
}

} // namespace
} // namespace subvane::forms
