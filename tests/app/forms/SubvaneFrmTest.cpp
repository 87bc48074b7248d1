#include "app/forms/SubvaneFrm.h"

#include "app/AppSettings.h"
#include "app/PobieranieNapisow.h"
#include "app/ServerMessage.h"
#include "app/forms/CheckRegistryFrm.h"
#include "app/forms/DownloadUi.h"
#include "app/forms/KolejkaFrm.h"
#include "app/forms/NapisyTestoweFrm.h"
#include "app/forms/Opcjefrm.h"
#include "app/forms/PoprawkiFrm.h"
#include "platform/LeftThreads.h"
#include "platform/MainThread.h"
#include "platform/forms/LinkLabel.h"
#include "platform/forms/MessageBox.h"
#include "service/Konto.h"
#include "service/forms/AdditionalMsgFrm.h"
#include "service/forms/AktualizacjaFrm.h"
#include "service/forms/ReportBadSubsFrm.h"
#include "service/forms/SubtitlesFileSearcherFrm.h"
#include "service/forms/ZalogujFrm.h"
#include "settings/Settings.h"
#include "subtitles/md5.h"
#include "support/DevServerProcess.h"
#include "support/FakeDesktop.h"
#include "support/QtWait.h"
#include "support/WaitUntil.h"
#include "ui/forms/BaloonFrm.h"
#include "ui/forms/MovieFileSearcherFrm.h"
#include "ui/forms/SkinImage.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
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
        ASSERT_TRUE(test::PumpUntil([&] { return !first.CheckRegistry().Sprawdzanie(); },
                                    [] { MainThread::CheckSynchronize(20); })); // asked after the check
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
    ASSERT_TRUE(test::PumpUntil([&] { return first.CheckRegistry().isVisible(); },
                                [] { MainThread::CheckSynchronize(20); })); // checked in the background
    SetNextMessageAnswer(TMessageAnswer::Yes);
    const std::string before = LastMessageText();
    first.TestoweNapisyTimerTimer();
    EXPECT_FALSE(first.TestoweNapisyTimer->isActive());
    EXPECT_EQ(LastMessageText(), before); // not asked
    EXPECT_FALSE(first.NapisyTestowe().isVisible());
    first.CheckRegistry().close();
    ShowMessage(TMessageKind::Information, {}, TMessageButtons::Ok); // uses up the answer prepared above
}

// A menu as "name" per item ("-" for a separator, the caption where the item has no name), with the
// items of a submenu after it in brackets; hidden items are marked "(hidden)".
std::vector<std::string> Layout(const QMenu* menu) {
    std::vector<std::string> rows;
    for (const QAction* a : menu->actions()) {
        std::string row = a->isSeparator()            ? "-"
                          : a->objectName().isEmpty() ? a->text().toStdString()
                                                      : a->objectName().toStdString();
        if (!a->isVisible())
            row += " (hidden)";
        rows.push_back(row);
        if (a->menu()) {
            rows.push_back("[");
            for (auto& sub : Layout(a->menu()))
                rows.push_back(sub);
            rows.push_back("]");
        }
    }
    return rows;
}

TEST_F(SubvaneFrmTest, TrayMenuHoldsEveryCommandInOrderWithTheBalloonsHelpAtPositionTen) {
    TSubvaneFrm frm;
    QMenu* menu = frm.Menu();
    const std::vector<std::string> expected = {"Pobierz2",
                                               "PobierzNapisywskakatalog1",
                                               "Napisy2",
                                               "[",
                                               "Dodaj2",
                                               "Dodajpoprawione1",
                                               "-",
                                               "Kolejkaoczekujcychnapobranie1",
                                               "-",
                                               "Zgoniepasujcenapisy2 (hidden)",
                                               "Pobierznapisytestowe1",
                                               "]",
                                               "-",
                                               "Pokaopisfilmu1",
                                               "ObliczIDfilmu1",
                                               "KatalogFilmwSubvane1",
                                               "-",
                                               "Opcje2",
                                               "Info2",
                                               "[",
                                               "Filminstruktaowy1",
                                               "Stronawww2",
                                               "Forum1",
                                               "WspomSubvane1",
                                               "-",
                                               "Aktualizacja2",
                                               "Kontaktemail2",
                                               "Autor1",
                                               "]",
                                               "Pomoc"};
    const std::vector<std::string> layout = Layout(menu);
    ASSERT_GE(layout.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(layout.begin(), layout.begin() + expected.size()), expected);
    EXPECT_EQ(std::vector<std::string>(layout.end() - 2, layout.end()),
              (std::vector<std::string>{"Zaloguj1", "Zakocz1"}));
    EXPECT_EQ(menu->actions()[10]->menu(), frm.BaloonFrm().HelpPopupMenu);
    EXPECT_EQ(menu->defaultAction()->text(), QStringLiteral("Pobierz napisy (wybierz plik)"));
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("Zakocz1"))->text(), QStringLiteral("Zakończ"));

    frm.BaloonFrm().PrzelaczWidocznosc();
    EXPECT_FALSE(frm.BaloonFrm().isVisible()); // no result yet: the tray click shows nothing
}

TEST_F(SubvaneFrmTest, AStartWithoutArgumentsOpensTheMenuAndTheDesktopActionsReachTheirWindows) {
    TSubvaneFrm frm;
    frm.CheckParams(std::vector<std::string>{"/usr/bin/napisy"});
    EXPECT_TRUE(frm.Menu()->isVisible());
    frm.Menu()->hide();

    frm.CheckParams(std::vector<std::string>{"/usr/bin/napisy", "-opcje"});
    EXPECT_TRUE(frm.Opcje().isVisible());
    EXPECT_EQ(PoradaWyswietlen(AdviceRank), 1); // the options window offers its advice
    emit frm.Opcje().Label32->clicked();
    EXPECT_TRUE(test::PumpUntil([&] { return frm.CheckRegistry().isVisible(); },
                                [] { MainThread::CheckSynchronize(20); }));
    frm.CheckRegistry().close();
    EXPECT_FALSE(frm.Menu()->isVisible());
    frm.Opcje().close();
    frm.CheckParams(std::vector<std::string>{"/usr/bin/napisy", "-kolejka"});
    EXPECT_TRUE(frm.Kolejka().isVisible());
    frm.Kolejka().close();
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
    EXPECT_TRUE(test::PumpUntil([&] { return finished; },
                                [] { QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50); }));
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

// A window's downloads: a copy of the sample video in a folder of the test's own, no pages opened in
// a browser.
class SubvaneFrmDownloadTest : public SubvaneFrmTest {
protected:
    void SetUp() override {
        SubvaneFrmTest::SetUp();
        SetSetting(ustawienia::recenzje, false);
        SetSetting(ustawienia::alternatywne_wyszukiwanie, false);
        SetSetting(ustawienia::uruchomien, 1); // not the first run: no test download is offered
        std::filesystem::copy_file(SUBVANE_FIXTURES "/sample.avi", videos / "film.avi");
    }
    void Download(TSubvaneFrm& frm) {
        frm.Pobieranie().PobierzNapisy((videos / "film.avi").string(), 0, tSubNotifyMode{}, DlFromFile);
        ASSERT_TRUE(test::WaitFor([&] { return frm.Pobieranie().uruchomionych_watkow() == 0; }));
    }
    test::TempDir videos;
    test::QtMainThread mainThread;
};

TEST_F(SubvaneFrmDownloadTest, ANewerVersionShowsTheUpdateWindowAfterADownloadUnlessSwitchedOff) {
    test::TDevServerProcess server({"--newest-version", "9.0.0.0"});
    SetSetting(ustawienia::adres_api, server.Url(""));
    TSubvaneFrm frm;
    Download(frm);
    ASSERT_TRUE(frm.Aktualizacja().isVisible());
    EXPECT_EQ(frm.Aktualizacja().UpdateInfo()->newest_version_nr, "9.0.0 (build 0)");
    EXPECT_FALSE(frm.AdditionalMsg().isVisible()); // the update window goes first
    frm.Aktualizacja().hide();

    SetSetting(ustawienia::automatyczne_aktualizacje, false);
    Download(frm);
    EXPECT_FALSE(frm.Aktualizacja().isVisible());
}

TEST_F(SubvaneFrmDownloadTest, TheServicesMessageShowsOnceAfterEnoughStartsAndDays) {
    // The sample catalogue's message wants more than 5 starts and a first start more than 3 days ago.
    test::TDevServerProcess server;
    SetSetting(ustawienia::adres_api, server.Url(""));
    SetSetting(ustawienia::adres_www, server.Url(""));
    SetSetting(ustawienia::PierwszeUruchomienie, DayNumberToday() - 4);
    SetSetting(ustawienia::uruchomien, 4);
    {
        TSubvaneFrm fifth;
        Download(fifth);
        EXPECT_FALSE(fifth.AdditionalMsg().isVisible());
    }
    TSubvaneFrm sixth;
    Download(sixth);
    ASSERT_TRUE(sixth.AdditionalMsg().isVisible());
    const std::string message = server.Url("/index.php?dz=30&wiadomosc=1");
    EXPECT_EQ(sixth.AdditionalMsg().CurrentUrl(), message);
    EXPECT_TRUE(MsgShown(message, false));
    EXPECT_TRUE(
        test::WaitFor([&] { return sixth.AdditionalMsg().MsgViewer->toPlainText().contains(u"Wiadomość"); }));
    sixth.AdditionalMsg().close();

    Download(sixth);
    EXPECT_FALSE(sixth.AdditionalMsg().isVisible());
}

TEST_F(SubvaneFrmDownloadTest, TheBalloonsReportButtonReportsTheResultShown) {
    test::TDevServerProcess server;
    SetSetting(ustawienia::adres_api, server.Url(""));
    ZapamietajLogin("jan", ZakodujHaslo("x")); // a stored login: the gate lets the report through
    TSubvaneFrm frm;
    Download(frm);
    emit TBaloonTestView(frm.BaloonFrm()).Controls().ReportSubsImage->Clicked();
    ASSERT_TRUE(frm.ReportBadSubs().isVisible());
    EXPECT_EQ(frm.ReportBadSubs().Raport().VideoFile, "film.avi");
    EXPECT_EQ(frm.ReportBadSubs().Raport().SubFormatDB, "MicroDVD");
    frm.ReportBadSubs().reject();
}

TEST_F(SubvaneFrmDownloadTest, AfterASingleResultTheAdviceThatFitsItIsOffered) {
    test::TDevServerProcess server;
    SetSetting(ustawienia::adres_api, server.Url(""));
    TSubvaneFrm frm;
    Download(frm);
    EXPECT_EQ(frm.DownloadUi().NaWierzchTimer->interval(), 2500);
    frm.DownloadUi().NaWierzchTimerTimer();
    EXPECT_EQ(PoradaWyswietlen(AdviceDlSubs), 1); // subtitles were found
    EXPECT_EQ(PoradaWyswietlen(AdviceNotFound), 0);
    Download(frm);
    frm.DownloadUi().NaWierzchTimerTimer();
    EXPECT_EQ(PoradaWyswietlen(AdviceDlSubs), 1); // two results: no advice fits them all
}

TEST_F(SubvaneFrmDownloadTest, ASkinChosenInTheOptionsDressesTheBalloonVisibleOrNot) {
    test::TDevServerProcess server;
    SetSetting(ustawienia::adres_api, server.Url(""));
    TSubvaneFrm frm;
    const auto choose = [&](const QString& name) {
        const auto skins = frm.Opcje().ListBox1->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(skins.isEmpty());
        frm.Opcje().ListBox1->setCurrentItem(skins.front());
        frm.Opcje().ListBox1Click();
    };
    choose(QStringLiteral("ciemny")); // hidden: the next balloon wears it
    EXPECT_EQ(frm.BaloonFrm().Skorka().Folder().skinName(), "ciemny");
    Download(frm);
    ASSERT_TRUE(frm.BaloonFrm().isVisible());
    EXPECT_EQ(frm.BaloonFrm().size(), QSize(480, 200));
    choose(QStringLiteral("primary"));
    EXPECT_EQ(frm.BaloonFrm().Skorka().Folder().skinName(), "primary");
    EXPECT_EQ(Setting(ustawienia::skorkaV2), "primary");
}

TEST_F(SubvaneFrmTest, CorrectionsAskForALoginFirst) {
    TSubvaneFrm frm;
    QAction* poprawki = frm.Menu()->findChild<QAction*>(QStringLiteral("Dodajpoprawione1"));
    ASSERT_TRUE(poprawki);
    bool asked = false;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        asked = qobject_cast<TZalogujFrm*>(modal) != nullptr;
        if (modal)
            modal->close(); // the login is cancelled
    });
    poprawki->trigger();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(frm.Poprawki().isVisible());
}

TEST_F(SubvaneFrmTest, TheMenusLoginEntryFollowsTheStoredLogin) {
    TSubvaneFrm frm;
    auto entry = [&]() -> QAction* {
        emit frm.Menu()->aboutToShow();
        for (QAction* action : frm.Menu()->actions())
            if (action->text() == QStringLiteral("Zaloguj") ||
                action->text().startsWith(QStringLiteral("Wyloguj")))
                return action;
        return nullptr;
    };
    ASSERT_TRUE(entry());
    EXPECT_EQ(entry()->text().toStdString(), "Zaloguj");
    ZapamietajLogin("jan", ZakodujHaslo("x"));
    EXPECT_EQ(entry()->text().toStdString(), "Wyloguj (jan)");
    const QImage wylogujPicture = entry()->icon().pixmap(32, 32).toImage();
    entry()->trigger(); // logs out at once, without a question
    EXPECT_FALSE(UstawionyLogin_i_Haslo());
    EXPECT_EQ(entry()->text().toStdString(), "Zaloguj");
    EXPECT_NE(entry()->icon().pixmap(32, 32).toImage(), wylogujPicture); // the picture goes with the caption
}

TEST_F(SubvaneFrmTest, TheQueueWindowHearsOfItsDownloadsAtOnce) {
    test::TDevServerProcess server;
    SetSetting(ustawienia::adres_api, server.Url(""));
    SetSetting(ustawienia::uruchomien, 1);
    SetSetting(ustawienia::automatyczne_aktualizacje, false);
    test::TempDir videos;
    std::filesystem::copy_file(std::filesystem::path(SUBVANE_FIXTURES) / "sample.avi", videos / "Film.avi");
    const std::string video = (videos / "Film.avi").string();
    KolejkaInifile().WriteString(kKolejkaSection, MD5DigestToHex(MD5OfFileHead(video)), video);

    TSubvaneFrm main;
    TKolejkaFrm& queue = main.Kolejka();
    queue.show();
    queue.WyszukajNapisy();
    // Only the main thread's share of the work runs here, not the window's event loop: the outcome
    // must have reached the window by the time the download's handler is done.
    ASSERT_TRUE(test::PumpUntil([&] { return main.Pobieranie().uruchomionych_watkow() == 0; },
                                [] { MainThread::CheckSynchronize(20); }));
    ASSERT_EQ(queue.Kolejka().Rows().size(), 1u);
    EXPECT_EQ(queue.Kolejka().Rows()[0].Status, "Pobrano napisy");
    EXPECT_TRUE(queue.SearchEnabled());
    EXPECT_TRUE(std::filesystem::exists(videos / "Film.txt"));
}

TEST_F(SubvaneFrmTest, AnUnwritableSettingsFolderStartsWithDefaultsAndSaysSoOnce) {
    test::WriteFile(settings / "plik", "a file where the folder would be");
    const auto folder = settings / "plik" / "Subvane";
    OpenSettingsFiles(folder);
    SetNextMessageAnswer(TMessageAnswer::Ok);
    TSubvaneFrm main;
    ASSERT_TRUE(test::PumpUntil([&] { return LastMessageText().find(folder.string()) != std::string::npos; },
                                [] { QApplication::processEvents(QEventLoop::AllEvents, 20); }))
        << LastMessageText();
    EXPECT_TRUE(LastMessageText().starts_with("Nie można zapisać ustawień w katalogu:\r\n\r\n"));
    EXPECT_FALSE(main.TestoweNapisyTimer->isActive()); // without a counter every start would be the first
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
