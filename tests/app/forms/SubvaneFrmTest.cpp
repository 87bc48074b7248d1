#include "app/forms/SubvaneFrm.h"

#include "app/ServerMessage.h"
#include "app/forms/CheckRegistryFrm.h"
#include "app/forms/NapisyTestoweFrm.h"
#include "platform/LeftThreads.h"
#include "platform/forms/MessageBox.h"
#include "service/forms/SubtitlesFileSearcherFrm.h"
#include "settings/Settings.h"
#include "support/DevServerProcess.h"
#include "support/FakeDesktop.h"
#include "ui/forms/BaloonFrm.h"
#include "ui/forms/MovieFileSearcherFrm.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace subvane::forms {
namespace {

class SubvaneFrmTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        OpenSettingsFiles(settings.path());
        desktop.Export(); // no video types at all: the integration check has nothing to show
    }
    test::TempDir settings, runtime;
    test::TFakeDesktop desktop;
};

TEST_F(SubvaneFrmTest, FirstRunCountsAndOffersTheTestDownloadOnce) {
    {
        TSubvaneFrm first;
        EXPECT_EQ(Setting(ustawienia::uruchomien), 1);
        EXPECT_EQ(Setting(ustawienia::PierwszeUruchomienie), DayNumberToday());
        ASSERT_TRUE(first.TestoweNapisyTimer->isActive());
        EXPECT_EQ(first.TestoweNapisyTimer->interval(), 3000);

        SetNextMessageAnswer(TMessageAnswer::Yes);
        first.TestoweNapisyTimerTimer();
        EXPECT_FALSE(first.TestoweNapisyTimer->isActive()); // asks once
        EXPECT_EQ(LastMessageText(), "Jest to Twoje pierwsze uruchomienie programu, czy chcesz wykonać test "
                                     "na poprawność pobierania napisów?");
        EXPECT_TRUE(first.NapisyTestowe().isVisible());
        first.NapisyTestowe().close();
    }
    SetSetting(ustawienia::PierwszeUruchomienie, 40000);
    TSubvaneFrm second;
    EXPECT_EQ(Setting(ustawienia::uruchomien), 2);
    EXPECT_EQ(Setting(ustawienia::PierwszeUruchomienie), 40000); // the first start's day stays
    EXPECT_FALSE(second.TestoweNapisyTimer->isActive());
}

TEST_F(SubvaneFrmTest, TheIntegrationCheckAtStartComesBeforeTheFirstRunQuestion) {
    test::TFakeDesktop::Write(desktop.systemData / "mime/globs2", "50:video/x-msvideo:*.avi\n");
    test::TFakeDesktop::Write(desktop.systemData / "applications/player.desktop",
                              "[Desktop Entry]\nExec=player %U\nMimeType=video/x-msvideo;\n");
    TSubvaneFrm first;
    ASSERT_TRUE(first.CheckRegistry().isVisible());
    SetNextMessageAnswer(TMessageAnswer::Yes);
    const std::string before = LastMessageText();
    first.TestoweNapisyTimerTimer();
    EXPECT_FALSE(first.TestoweNapisyTimer->isActive());
    EXPECT_EQ(LastMessageText(), before); // not asked
    EXPECT_FALSE(first.NapisyTestowe().isVisible());
    first.CheckRegistry().close();
    ShowMessage(TMessageKind::Information, {}, TMessageButtons::Ok); // uses up the answer prepared above
}

TEST_F(SubvaneFrmTest, BalloonsHelpJoinsTheTrayMenuAndTheTrayClickWaitsForAResult) {
    TSubvaneFrm frm;
    const QList<QAction*> items = frm.Menu()->actions();
    qsizetype help = -1;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i]->menu() == frm.BaloonFrm().HelpPopupMenu)
            help = i;
    ASSERT_GE(help, 0);
    EXPECT_EQ(items[help]->text(), QStringLiteral("Pomoc"));
    EXPECT_EQ(items[help + 1]->text(), QStringLiteral("Zakończ")); // the login entry will stand between
    frm.BaloonFrm().PrzelaczWidocznosc();
    EXPECT_FALSE(frm.BaloonFrm().isVisible()); // no result yet: nothing to show
}

TEST_F(SubvaneFrmTest, FoldersOpenTheSearcherWindowsFromTheBalloonAndTheCommandLine) {
    test::TempDir films;
    test::WriteFile(films / "a.srt", "not yet read");
    TSubvaneFrm frm;
    frm.BaloonFrm().Upuszczono({QUrl::fromLocalFile(QString::fromStdString(films.path().string()))});
    EXPECT_TRUE(frm.MovieFileSearcher().isVisible());
    EXPECT_TRUE(frm.MovieFileSearcher().Szukanie());
    frm.MovieFileSearcher().close();

    frm.CheckParams(std::vector<std::string>{"napisy", (films / "a.srt").string(), "-dodaj"});
    EXPECT_TRUE(frm.SubtitlesFileSearcher().isVisible());
    EXPECT_TRUE(frm.SubtitlesFileSearcher().Szukanie());
    frm.SubtitlesFileSearcher().close();
    EXPECT_TRUE(frm.Menu()->findChild<QAction*>(QStringLiteral("PobierzNapisywskakatalog1")));
    EXPECT_TRUE(frm.Menu()->findChild<QAction*>(QStringLiteral("Dodaj2")));
}

// Runs the connection test and waits for its end; returns what it reported.
bool RunConnectionTest(TNapisyTestoweFrm& window) {
    window.show();
    bool passed = false, finished = false;
    QObject::connect(&window, &TNapisyTestoweFrm::TestFinished, [&](bool result) {
        passed = result;
        finished = true;
    });
    SetNextMessageAnswer(TMessageAnswer::Ok);
    window.Button1Click();
    EXPECT_TRUE(window.TestRunning());
    while (!finished)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return passed;
}

TEST_F(SubvaneFrmTest, ConnectionTestPassesWhenTheServiceSendsTheTestSubtitles) {
    test::TDevServerProcess server;
    SetSetting(ustawienia::adres_api, server.Url(""));
    TNapisyTestoweFrm window;
    EXPECT_TRUE(RunConnectionTest(window));
    EXPECT_EQ(LastMessageText(), "Wynik testu pozytywny.\r\n\r\nMożesz pobierać napisy do filmów.");
    EXPECT_FALSE(window.isVisible());
}

TEST_F(SubvaneFrmTest, ConnectionTestFailsWithoutTheService) {
    SetSetting(ustawienia::adres_api, std::string("http://127.0.0.1:1")); // nobody listens there
    TNapisyTestoweFrm window;
    EXPECT_FALSE(RunConnectionTest(window));
    EXPECT_EQ(LastMessageText().rfind("Wynik testu negatywny.\r\n\r\nBrak połączenia z serwerem", 0), 0u);
    EXPECT_TRUE(window.isVisible()); // ready for another try
    EXPECT_FALSE(window.TestRunning());
}

// A loopback port where connections are taken by the kernel and never answered.
class TSilentPort {
public:
    TSilentPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
            throw std::runtime_error("no loopback port");
        port_ = ntohs(addr.sin_port);
    }
    ~TSilentPort() { ::close(fd_); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(SubvaneFrmTest, ClosingTheWindowDuringTheTestStopsItsRequest) {
    TSilentPort silent; // each of the five attempts would wait for its whole read time-out
    SetSetting(ustawienia::adres_api, silent.Url());
    {
        TNapisyTestoweFrm window;
        window.show();
        window.Button1Click();
        ASSERT_TRUE(window.TestRunning());
    } // the window goes at once, leaving its thread asked to stop
    auto joined = std::async(std::launch::async, [] { JoinLeftThreads(); });
    EXPECT_EQ(joined.wait_for(std::chrono::seconds(30)), std::future_status::ready)
        << "the left request did not stop";
}

} // namespace
} // namespace subvane::forms
