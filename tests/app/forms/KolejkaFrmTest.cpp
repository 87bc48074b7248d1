#include "app/forms/KolejkaFrm.h"

#include "app/QueueRetry.h"
#include "app/SingleInstance.h"
#include "platform/forms/MessageBox.h"
#include "settings/Settings.h"
#include "support/RecordingDesktop.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QTreeView>
#include <gtest/gtest.h>

#include <thread>

namespace subvane::forms {
namespace {

using test::RecordingDesktop;

class KolejkaFrmTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        OpenSettingsFiles(dir.path());
    }
    std::string Queue(const std::string& hash, const std::string& name) {
        auto path = (dir / name).string();
        test::WriteFile(path, "video");
        KolejkaInifile().WriteString(kKolejkaSection, hash, path);
        return path;
    }
    // Sends an outcome from another thread, as another process would, while this thread's loop answers.
    void SendOutcome(TKolejkaFrm& window, const std::string& text) {
        std::atomic<bool> done = false;
        bool answered = false;
        std::thread sender([&] {
            answered = WMSendDataString(text, window.Handle()); // in the ANSI code page, as the flow sends it
            done = true;
        });
        EXPECT_TRUE(test::PumpUntil([&] { return done.load(); },
                                    [] { QApplication::processEvents(QEventLoop::AllEvents, 10); }));
        sender.join();
        EXPECT_TRUE(answered);
    }

    test::TempDir dir, runtime;
    RecordingDesktop desktop;
    std::vector<std::pair<std::string, TWindowHandle>> submitted;
    TKolejkaFrm::TPobierz pobierz = [this](const std::string& path, TWindowHandle h) {
        submitted.emplace_back(path, h);
    };
};

TEST_F(KolejkaFrmTest, EmptyQueueWarnsAndSubmitsNothing) {
    TKolejkaFrm window(KolejkaInifile(), desktop, pobierz);
    window.show();
    SetNextMessageAnswer(TMessageAnswer::Ok);
    window.WyszukajNapisy();
    EXPECT_TRUE(LastMessageText().starts_with("Twoja lista napisów oczekujących na pobranie jest pusta."));
    EXPECT_TRUE(submitted.empty());
}

TEST_F(KolejkaFrmTest, OutcomesArriveAtTheWindowAndReenableTheSearch) {
    const auto a = Queue("h1", "a.avi");
    const auto b = Queue("h2", "b.avi");
    const auto c = Queue("h3", "c.avi");
    TKolejkaFrm window(KolejkaInifile(), desktop, pobierz);
    window.show();
    window.WyszukajNapisy();
    ASSERT_EQ(submitted.size(), 3u);
    EXPECT_EQ(submitted[0], std::make_pair(a, window.Handle())); // reported to this window
    EXPECT_FALSE(window.SearchEnabled());

    SendOutcome(window, "Nie znaleziono napisów\r\n" + a);
    EXPECT_FALSE(window.SearchEnabled());
    SendOutcome(window, "Pobrano napisy\r\n" + c);
    EXPECT_TRUE(window.SearchEnabled()); // three rows: the second outcome fills the bar
    EXPECT_EQ(window.ProgressValue(), 2);
    EXPECT_EQ(window.Kolejka().Rows()[0].StatusTyp, TTypStatusuKolejka::tskSubsNotFund);
    EXPECT_EQ(window.Kolejka().Rows()[2].Status, "Pobrano napisy");
    EXPECT_EQ(window.Kolejka().Rows()[1].StatusTyp, TTypStatusuKolejka::tskSubsNotChecked);
}

TEST_F(KolejkaFrmTest, RowCommands) {
    Queue("h1", "a.avi");
    const auto b = Queue("h2", "b b&c.avi");
    TKolejkaFrm window(KolejkaInifile(), desktop, pobierz);
    window.show();
    window.SelectRow(1);
    window.OtworzKatalog();
    window.UstawPowiadomienie();
    EXPECT_EQ(desktop.shown, std::vector<std::string>{b});
    ASSERT_EQ(desktop.urls.size(), 1u);
    EXPECT_TRUE(desktop.urls[0].ends_with("/index.php?dz=16&film=b%20b%26c.avi&id=h2")) << desktop.urls[0];

    window.UsunZaznaczone();
    EXPECT_EQ(KolejkaInifile().ReadSection(kKolejkaSection), std::vector<std::string>{"h1"});
    SetNextMessageAnswer(TMessageAnswer::No);
    window.UsunWszystkie();
    EXPECT_EQ(window.Kolejka().Rows().size(), 1u);
    SetNextMessageAnswer(TMessageAnswer::Yes);
    window.UsunWszystkie();
    EXPECT_TRUE(window.Kolejka().Rows().empty());
    EXPECT_TRUE(KolejkaInifile().ReadSection(kKolejkaSection).empty());
}

TEST_F(KolejkaFrmTest, TheNextTryColumnFollowsTheRetriesAndTheirSetting) {
    Queue("h1", "a.avi");
    WriteRetry(KolejkaInifile(), "h1", {0, 0, 0}); // tried in 1970: due long ago
    TKolejkaFrm window(KolejkaInifile(), desktop, pobierz);
    window.show();
    const QAbstractItemModel& list = *window.findChild<QTreeView*>()->model();
    EXPECT_EQ(list.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Następna próba"));
    EXPECT_EQ(list.index(0, 2).data().toString(), QStringLiteral("wkrótce"));
    SetSetting(ustawienia::ponawiaj_kolejke, false);
    window.hide();
    window.show();
    EXPECT_EQ(list.index(0, 2).data().toString(), QStringLiteral("wyłączone"));
}

} // namespace
} // namespace subvane::forms
