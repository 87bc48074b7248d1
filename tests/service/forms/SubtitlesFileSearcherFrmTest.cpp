#include "service/forms/SubtitlesFileSearcherFrm.h"

#include "platform/MainThread.h"
#include "platform/forms/MessageBox.h"
#include "pool/ThreadPool.h"
#include "service/Konto.h"
#include "service/forms/ChangeAutorFrm.h"
#include "settings/Settings.h"
#include "support/DevServerProcess.h"
#include "support/SubtitleFolders.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <chrono>

namespace subvane::forms {
namespace {

namespace fs = std::filesystem;
using test::CopyVideo;
using test::WriteFile;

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

// Runs the event loop and the pools' main-thread work until `done` or a deadline that fails the test.
template <typename F> void RunUntil(F done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        MainThread::CheckSynchronize(10);
        QApplication::processEvents();
    }
    ASSERT_TRUE(done()) << "timed out";
}

QString Cell(const TSubtitlesFileSearcherFrm& window, int row, int column) {
    auto* model = window.ListView1()->model();
    return model->data(model->index(row, column)).toString();
}

QPushButton* Button(const QWidget& window, const char* text) {
    for (auto* b : window.findChildren<QPushButton*>())
        if (b->text() == QString::fromUtf8(text))
            return b;
    return nullptr;
}

class UploadWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        OpenSettingsFiles(settings.path());
        SetSetting(ustawienia::adres_api, server.Url(""));
        ASSERT_EQ(server.AddAccount("jan", "hasło"), 0);
        SetSetting(ustawienia::nick, std::string("jan"));
        SetSetting(ustawienia::pass, ZakodujHaslo("hasło"));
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
    void TearDown() override { TPoolManager::TerminateSingletonInstances(true); }

    test::TempDir settings, dir;
    test::TDevServerProcess server{{"--catalogue", SUBVANE_SAMPLE_CATALOGUE}};
    TRecordingHost host;
};

TEST_F(UploadWindowTest, ClickRulesThenSendingTwoOfThreeRemovesTheRestAndCounts) {
    TSubtitlesFileSearcherFrm window(host);
    window.Szukaj(dir.path().string());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(host.porady, 1);
    RunUntil([&] { return !window.Szukanie(); });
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
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.row);
        const std::string before = LastMessageText();
        SetNextMessageAnswer(c.answer);
        window.ListView1Click(c.row, 0);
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
    window.ListView1Click(4, 1);
    EXPECT_EQ(Cell(window, 4, 1), QStringLiteral("Jan Kowalski"));
    EXPECT_TRUE(rows[4]->CanUpload); // the click did not toggle

    const std::string c = rows[2]->Subtitles->Path, e = rows[4]->Subtitles->Path;
    SetNextMessageAnswer(TMessageAnswer::Ok); // the closing message
    window.SendButtonClick();
    EXPECT_TRUE(window.WyslanoNapisy());
    EXPECT_EQ(window.findChild<QGroupBox*>()->title(),
              QStringLiteral("Napisy przygotowane do wysłania (2):"));
    ASSERT_EQ(window.WynikiWyszukiwania().size(), 2u);
    EXPECT_EQ(window.WynikiWyszukiwania()[0]->Subtitles->Path, c);
    EXPECT_EQ(window.WynikiWyszukiwania()[1]->Subtitles->Path, e);
    EXPECT_EQ(host.animation, std::vector<bool>{true});
    window.ListView1Click(0, 0); // rows are locked now
    EXPECT_TRUE(window.WynikiWyszukiwania()[0]->CanUpload);

    RunUntil([&] { return window.uruchomionych_watkow() == 0; });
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
    EXPECT_FALSE(fs::exists(server.StateFolder() / "uploads/3"));
}

TEST_F(UploadWindowTest, NothingChosenWarnsAndAGateThatGivesUpSendsNothing) {
    TSubtitlesFileSearcherFrm window(host);
    window.Szukaj(dir.path().string());
    RunUntil([&] { return !window.Szukanie(); });
    for (const auto& row : window.WynikiWyszukiwania())
        row->CanUpload = false;
    SetNextMessageAnswer(TMessageAnswer::Ok);
    window.SendButtonClick();
    EXPECT_EQ(LastMessageText(),
              "Brak napisów przygotowanych do wysłania, proszę zaznaczyć przynajmniej jedną pozycję");
    EXPECT_FALSE(window.WyslanoNapisy());

    window.WynikiWyszukiwania()[2]->CanUpload = true;
    host.login = false;
    window.SendButtonClick();
    EXPECT_FALSE(window.WyslanoNapisy());
    EXPECT_EQ(window.WynikiWyszukiwania().size(), 6u);
}

TEST_F(UploadWindowTest, StoppingStillEndsTheScanAndThePopupActsOnTheRow) {
    TSubtitlesFileSearcherFrm window(host);
    window.Szukaj(dir.path().string());
    window.StopSearchButtonClick();
    RunUntil([&] { return !window.Szukanie(); });
    EXPECT_FALSE(Button(window, "Zatrzymaj")->isVisibleTo(&window));
    if (window.WynikiWyszukiwania().empty())
        return; // stopped before the folder was entered
    window.ListView1()->setCurrentIndex(window.ListView1()->model()->index(0, 0));
    window.Otwrznapisy1Click();
    window.Otwrzlokalizacj1Click();
    EXPECT_EQ(host.desktop.opened, std::vector<std::string>{(dir / "a.txt").string()});
    EXPECT_EQ(host.desktop.shown, std::vector<std::string>{(dir / "a.txt").string()});
    const auto before = window.WynikiWyszukiwania().size();
    window.Usunapisyzlisty1Click();
    EXPECT_EQ(window.WynikiWyszukiwania().size(), before - 1);
}

} // namespace
} // namespace subvane::forms
