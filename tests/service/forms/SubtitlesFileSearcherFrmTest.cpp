/*
 * Drives the subtitle upload window against a devserver holding a sample catalogue. Each test
 * writes six subtitle files, most with a video copy beside them, scans the folder with Szukaj and
 * waits for Szukanie to turn false before acting. Clicks on list cells decide which rows are
 * chosen, sending cuts the list down to the chosen rows and uploads them, and the row popup opens,
 * shows or removes a file. TRecordingHost records what the window asks of its host, such as opened
 * paths, animation switches and hint counts, so the tests can check those calls.
 */
#include "service/forms/SubtitlesFileSearcherFrm.h"

#include "platform/BackgroundWork.h"
#include "platform/MainThread.h"
#include "platform/forms/MessageBox.h"
#include "pool/ThreadPool.h"
#include "service/Konto.h"
#include "service/forms/ChangeAutorFrm.h"
#include "settings/Settings.h"
#include "support/DevServerProcess.h"
#include "support/QtWait.h"
#include "support/SilentPort.h"
#include "support/SubtitleFolders.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace subvane::forms {
namespace {

namespace fs = std::filesystem;
using test::CopyVideo;
using test::WriteFile;

// login is what ZalogujDoWyslania returns; setting it to false makes the send gate give up.
// PokazPorade is not recorded.
struct TRecordingHost : TSubtitlesFileSearcherHost {
    struct : TDesktop {
        std::vector<std::string> opened, shown;
        void OpenPath(const std::string& path) override { opened.push_back(path); }
        void ShowInFileManager(const std::string& path) override { shown.push_back(path); }
    } desktop;
    std::vector<bool> animation;
    int porady = 0;
    bool login = true;
    TDesktop& Desktop() override { return desktop; }
    void AnimacjaWysylania(bool on) override { animation.push_back(on); }
    void PoradaWBalonie() override { ++porady; }
    void PokazPorade() override {}
    bool ZalogujDoWyslania() override { return login; }
};

// A click on a cell of the list, as the mouse makes it.
void ClickCell(const TSubtitlesFileSearcherFrm& window, int row, int column) {
    // Clicking at the centre of the cell's visual rectangle goes through the view's own mouse
    // handling, as a user's click would.
    QTreeView* list = window.ListView1();
    const QRect cell = list->visualRect(list->model()->index(row, column));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}

// In the tests below, column 6 holds the status and column 1 the author.
QString Cell(const TSubtitlesFileSearcherFrm& window, int row, int column) {
    auto* model = window.ListView1()->model();
    return model->data(model->index(row, column)).toString();
}

// Returns null when no button carries the text.
QPushButton* Button(const QWidget& window, const char* text) {
    for (auto* b : window.findChildren<QPushButton*>())
        if (b->text() == QString::fromUtf8(text))
            return b;
    return nullptr;
}

class UploadWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stores the login of the account that is created on the devserver just below.
        OpenSettingsFiles(settings.path());
        SetSetting(ustawienia::adres_api, server.Url(""));
        ASSERT_EQ(server.AddAccount("jan", "hasło"), 0);
        SetSetting(ustawienia::nick, std::string("jan"));
        SetSetting(ustawienia::pass, ZakodujHaslo("hasło"));
        // Full-length subtitles cover 9/10 of the sample's duration, and f.srt covers a quarter,
        // which makes it the too-short row. a.txt has no video beside it, b.txt is in TMPlayer
        // format, and each line text gets the file name appended so that c, d and e differ.
        const std::int64_t ms = test::VideoDurationMs(fs::path(SUBVANE_FIXTURES) / "sample.avi");
        // In list order: no video, TMPlayer, three ready, too short.
        WriteFile(dir / "a.txt", test::Srt(ms * 9 / 10, test::kPolishLine));
        WriteFile(dir / "b.txt", test::TmPlayer(ms * 9 / 10, test::kPolishLine));
        CopyVideo(dir / "b.avi", "sample.avi", "b");
        for (const char* name : {"c", "d", "e"}) {
            WriteFile(dir / (std::string(name) + ".srt"), test::Srt(ms * 9 / 10, test::kPolishLine + name));
            CopyVideo(dir / (std::string(name) + ".avi"), "sample.avi", name);
        }
        WriteFile(dir / "f.srt", test::Srt(ms / 4, test::kPolishLine));
        CopyVideo(dir / "f.avi", "sample.avi", "f");
    }
    // Runs before the members are destroyed, so the pool singletons end while the folders and the
    // server still exist.
    void TearDown() override { TPoolManager::TerminateSingletonInstances(true); }

    // Scans the folder to its end.
    void Scan(TSubtitlesFileSearcherFrm& window) {
        window.Szukaj(dir.path().string());
        // Szukaj returns before the scan ends; Szukanie stays true until the scan has ended.
        ASSERT_TRUE(test::WaitFor([&] { return !window.Szukanie(); }));
    }

    test::TempDir settings, dir;
    test::TDevServerProcess server{{"--catalogue", SUBVANE_SAMPLE_CATALOGUE}};
    TRecordingHost host;
    test::QtMainThread mainThread;
};

TEST_F(UploadWindowTest, ClickRulesThenSendingTwoOfThreeRemovesTheRestAndCounts) {
    TSubtitlesFileSearcherFrm window(host);
    ASSERT_NO_FATAL_FAILURE(Scan(window));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(host.porady, 1);
    ASSERT_EQ(window.WynikiWyszukiwania().size(), 6u);
    EXPECT_EQ(window.findChild<QGroupBox*>()->title(), QStringLiteral("Znalezione napisy (6):"));
    EXPECT_TRUE(Button(window, "Wyślij zaznaczone")->isVisibleTo(&window));
    EXPECT_FALSE(Button(window, "Zamknij")->isVisibleTo(&window));
    EXPECT_FALSE(Button(window, "Zatrzymaj")->isVisibleTo(&window));
    EXPECT_EQ(Cell(window, 2, 6), QString::fromUtf8(kStatusGotowe));
    const auto& rows = window.WynikiWyszukiwania();

    // Rows that cannot be sent warn and stay out; a short one asks; a chosen one goes out without asking.
    const struct {
        int row;
        TMessageAnswer answer;
        const char* message; // its start
        bool chosenAfter;
    } clicks[] = {
        {0, TMessageAnswer::Ok, "Dodanie tych napisów jest niemożliwe ponieważ: Subvane nie potrafi", false},
        {1, TMessageAnswer::Ok,
         "Dodanie tych napisów jest niemożliwe ponieważ: plik z napisami posiada format", false},
        {5, TMessageAnswer::No, "Napisy wyglądają na zbyt krótkie", false},
        {5, TMessageAnswer::Yes, "Napisy wyglądają na zbyt krótkie", true},
        {5, TMessageAnswer::Ok, "", false},
        {3, TMessageAnswer::Ok, "", false},
    };
    // Rows 0 and 1 warn and stay unchosen. Row 5 asks: it stays unchosen on No, is chosen on Yes,
    // and a third click drops it without asking. Row 3, which is chosen after the scan, is dropped
    // silently. Rows 2 and 4 (c and e) are left chosen.
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.row);
        // Kept so that a click which should say nothing is checked by the last message text
        // staying the same.
        const std::string before = LastMessageText();
        SetNextMessageAnswer(c.answer);
        ClickCell(window, c.row, 0);
        if (*c.message)
            EXPECT_TRUE(LastMessageText().starts_with(c.message)) << LastMessageText();
        else
            EXPECT_EQ(LastMessageText(), before); // no message
        EXPECT_EQ(rows[static_cast<std::size_t>(c.row)]->CanUpload, c.chosenAfter);
    }

    // A click on the author cell opens the author dialog; "Zmień" sets the author.
    QTimer::singleShot(0, [&] {
        window.ChangeAutorFrm()->Edit1()->setText(QStringLiteral("Jan Kowalski"));
        window.ChangeAutorFrm()->accept();
    });
    ClickCell(window, 4, 1);
    EXPECT_EQ(Cell(window, 4, 1), QStringLiteral("Jan Kowalski"));
    EXPECT_TRUE(rows[4]->CanUpload); // the click did not toggle

    // The paths are taken before sending, because sending rebuilds the list from the chosen rows
    // only.
    const std::string c = rows[2]->Subtitles->Path, e = rows[4]->Subtitles->Path;
    SetNextMessageAnswer(TMessageAnswer::Ok); // the closing message
    window.SendButtonClick();
    // After sending, the list holds only rows 2 and 4, in order, and the sending animation has
    // been switched on once.
    EXPECT_TRUE(window.WyslanoNapisy());
    EXPECT_EQ(window.findChild<QGroupBox*>()->title(),
              QStringLiteral("Napisy przygotowane do wysłania (2):"));
    ASSERT_EQ(window.WynikiWyszukiwania().size(), 2u);
    EXPECT_EQ(window.WynikiWyszukiwania()[0]->Subtitles->Path, c);
    EXPECT_EQ(window.WynikiWyszukiwania()[1]->Subtitles->Path, e);
    EXPECT_EQ(host.animation, std::vector<bool>{true});
    ClickCell(window, 0, 0); // rows are locked now
    EXPECT_TRUE(window.WynikiWyszukiwania()[0]->CanUpload);

    // The sending threads count down to zero. Then the closing message names two, the animation is
    // off and both rows read as added.
    ASSERT_TRUE(test::WaitFor([&] { return window.uruchomionych_watkow() == 0; }));
    EXPECT_EQ(LastMessageText(), KomunikatZakonczenia(2));
    EXPECT_EQ(host.animation, (std::vector<bool>{true, false}));
    EXPECT_EQ(Cell(window, 0, 6), QString::fromUtf8(kStatusDodane));
    EXPECT_EQ(Cell(window, 1, 6), QString::fromUtf8(kStatusDodane));
    EXPECT_TRUE(Button(window, "Zamknij")->isVisibleTo(&window));
    EXPECT_FALSE(Button(window, "Wyślij zaznaczone")->isVisibleTo(&window));
    // The changed author went with its subtitles.
    std::string records = test::ReadFile(server.StateFolder() / "uploads/1/upload.json") +
                          test::ReadFile(server.StateFolder() / "uploads/2/upload.json");
    EXPECT_NE(records.find("Jan Kowalski"), std::string::npos) << records;
    // Upload records 1 and 2 exist and there is no third, so exactly the two chosen rows went out.
    EXPECT_FALSE(fs::exists(server.StateFolder() / "uploads/3"));
}

TEST_F(UploadWindowTest, NothingChosenWarnsAndAGateThatGivesUpSendsNothing) {
    TSubtitlesFileSearcherFrm window(host);
    ASSERT_NO_FATAL_FAILURE(Scan(window));
    for (const auto& row : window.WynikiWyszukiwania())
        row->CanUpload = false;
    SetNextMessageAnswer(TMessageAnswer::Ok);
    window.SendButtonClick();
    EXPECT_EQ(LastMessageText(),
              "Brak napisów przygotowanych do wysłania, proszę zaznaczyć przynajmniej jedną pozycję");
    EXPECT_FALSE(window.WyslanoNapisy());

    // With one row chosen again, a host gate that refuses the login stops the send before the list
    // is cut down.
    window.WynikiWyszukiwania()[2]->CanUpload = true;
    host.login = false;
    window.SendButtonClick();
    EXPECT_FALSE(window.WyslanoNapisy());
    EXPECT_EQ(window.WynikiWyszukiwania().size(), 6u);
}

TEST_F(UploadWindowTest, StoppingStillEndsTheScan) {
    TSubtitlesFileSearcherFrm window(host);
    window.Szukaj(dir.path().string());
    // Clicked right after Szukaj returns; the scan must still reach its end and hide the button.
    QTest::mouseClick(Button(window, "Zatrzymaj"), Qt::LeftButton);
    ASSERT_TRUE(test::WaitFor([&] { return !window.Szukanie(); }));
    EXPECT_FALSE(Button(window, "Zatrzymaj")->isVisibleTo(&window));
    EXPECT_LE(window.WynikiWyszukiwania().size(), 6u); // what was found before the stop
}

TEST_F(UploadWindowTest, ThePopupActsOnTheRow) {
    TSubtitlesFileSearcherFrm window(host);
    ASSERT_NO_FATAL_FAILURE(Scan(window));
    // The popup's actions work on the current row, here row 0, which is a.txt.
    window.ListView1()->setCurrentIndex(window.ListView1()->model()->index(0, 0));
    window.Otwrznapisy1Click();
    window.Otwrzlokalizacj1Click();
    EXPECT_EQ(host.desktop.opened, std::vector<std::string>{(dir / "a.txt").string()});
    EXPECT_EQ(host.desktop.shown, std::vector<std::string>{(dir / "a.txt").string()});
    const auto before = window.WynikiWyszukiwania().size();
    window.Usunapisyzlisty1Click();
    EXPECT_EQ(window.WynikiWyszukiwania().size(), before - 1);
}

// A service that takes connections and never answers holds the scan's checks. Reopening the window
// (or quitting) must not wait for them: the action returns, the main thread runs what is queued, and
// the program's end still comes.
TEST_F(UploadWindowTest, ReopeningOrQuittingDuringAHeldServiceCheckDoesNotWaitForIt) {
    test::TSilentPort silent;
    SetSetting(ustawienia::adres_api, silent.Url());
    auto window = std::make_unique<TSubtitlesFileSearcherFrm>(host);
    window->Szukaj(dir.path().string());
    // Waiting for an accepted connection makes sure a check is held before the window is closed.
    ASSERT_TRUE(test::WaitFor([&] { return silent.Accepted() > 0; })); // a check is held
    window->close();
    window->Szukaj(dir.path().string()); // returns with the earlier scan still ending
    EXPECT_GE(BackgroundWorkRunning(), 1u);
    bool marker = false;
    // A timer fired on the window shows that the main thread's event loop is still running.
    QTimer::singleShot(0, window.get(), [&] { marker = true; });
    EXPECT_TRUE(test::WaitFor([&] { return marker; }));

    window.reset(); // quitting: the window goes with its scan still held
    // Runs on another thread so that the 20-second wait can report a stop that does not end.
    auto ended = std::async(std::launch::async, [] { StopBackgroundWork(); });
    EXPECT_EQ(ended.wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "the held checks did not stop";
}

} // namespace
} // namespace subvane::forms
