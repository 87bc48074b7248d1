#include "app/forms/SubvaneFrm.h"

#include "app/AppSettings.h"
#include "app/PobieranieNapisow.h"
#include "app/ServerMessage.h"
#include "app/VideoAdvice.h"
#include "platform/BackgroundWork.h"
#include "platform/MainThread.h"
#include "platform/forms/LinkLabel.h"
#include "platform/forms/MessageBox.h"
#include "service/Konto.h"
#include "service/ShownMessages.h"
#include "service/forms/ZalogujFrm.h"
#include "settings/Settings.h"
#include "subtitles/md5.h"
#include "support/DevServerProcess.h"
#include "support/FakeDesktop.h"
#include "support/FolderDialog.h"
#include "support/QtWait.h"
#include "support/SilentPort.h"
#include "support/WaitUntil.h"
#include "support/Windows.h"
#include "ui/forms/SkinImage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace subvane::forms {
namespace {

using test::Window;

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
        TPierwszeUruchomienie& start = first.TestView().pierwszeUruchomienie;
        EXPECT_EQ(Setting(ustawienia::uruchomien), 1);
        EXPECT_EQ(Setting(ustawienia::PierwszeUruchomienie), DayNumberToday());
        ASSERT_TRUE(start.TestoweNapisyTimer.isActive());
        EXPECT_EQ(start.TestoweNapisyTimer.interval(), 3000);

        SetNextMessageAnswer(TMessageAnswer::Yes);
        ASSERT_TRUE(test::PumpUntil([&] { return !Window<TCheckRegistryFrm>().Sprawdzanie(); },
                                    [] { MainThread::CheckSynchronize(20); })); // asked after the check
        start.TestoweNapisyTimerTimer();
        EXPECT_FALSE(start.TestoweNapisyTimer.isActive()); // asks once
        EXPECT_EQ(LastMessageText(), "Jest to Twoje pierwsze uruchomienie programu, czy chcesz wykonać test "
                                     "na poprawność pobierania napisów?");
        EXPECT_TRUE(Window<TNapisyTestoweFrm>().isVisible());
        Window<TNapisyTestoweFrm>().close();
    }
    SetSetting(ustawienia::PierwszeUruchomienie, 40000);
    TSubvaneFrm second;
    EXPECT_EQ(Setting(ustawienia::uruchomien), 2);
    EXPECT_EQ(Setting(ustawienia::PierwszeUruchomienie), 40000); // the first start's day stays
    EXPECT_FALSE(second.TestView().pierwszeUruchomienie.TestoweNapisyTimer.isActive());
}

TEST_F(SubvaneFrmTest, TheIntegrationCheckAtStartComesBeforeTheFirstRunQuestion) {
    test::TFakeDesktop::Write(desktop.systemData / "mime/globs2", "50:video/x-msvideo:*.avi\n");
    test::TFakeDesktop::Write(desktop.systemData / "applications/player.desktop",
                              "[Desktop Entry]\nExec=player %U\nMimeType=video/x-msvideo;\n");
    test::TFakeDesktop::Write(desktop.systemData / "applications/thunar.desktop", "[Desktop Entry]\n");
    TSubvaneFrm first;
    ASSERT_TRUE(test::PumpUntil([&] { return Window<TCheckRegistryFrm>().isVisible(); },
                                [] { MainThread::CheckSynchronize(20); })); // checked in the background
    TPierwszeUruchomienie& start = first.TestView().pierwszeUruchomienie;
    start.TestoweNapisyTimerTimer(); // asks nothing (the message seam fails a test on an unexpected box)
    EXPECT_FALSE(start.TestoweNapisyTimer.isActive());
    EXPECT_FALSE(Window<TNapisyTestoweFrm>().isVisible());
    Window<TCheckRegistryFrm>().close();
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
    QMenu* menu = &frm.TestView().menu;
    const std::vector<std::string> expected = {"Pobierz2",
                                               "PobierzNapisywskakatalog1",
                                               "Napisy2",
                                               "[",
                                               "Dodaj2",
                                               "Dodajpoprawione1",
                                               "-",
                                               "Kolejkaoczekujcychnapobranie1",
                                               "-",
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
    EXPECT_EQ(menu->actions()[10]->menu(), Window<TBaloonFrm>().HelpPopupMenu);
    EXPECT_EQ(menu->defaultAction()->text(), QStringLiteral("Pobierz napisy (wybierz plik)"));
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("Zakocz1"))->text(), QStringLiteral("Zakończ"));

    Window<TBaloonFrm>().PrzelaczWidocznosc();
    EXPECT_FALSE(Window<TBaloonFrm>().isVisible()); // no result yet: the tray click shows nothing
}

TEST_F(SubvaneFrmTest, AStartWithoutArgumentsOpensTheMenuAndTheDesktopActionsReachTheirWindows) {
    TSubvaneFrm frm;
    QMenu& menu = frm.TestView().menu;
    frm.CheckParams(std::vector<std::string>{"/usr/bin/napisy"});
    EXPECT_TRUE(menu.isVisible());
    menu.hide();

    frm.CheckParams(std::vector<std::string>{"/usr/bin/napisy", "-opcje"});
    TOpcjefrm& opcje = Window<TOpcjefrm>();
    EXPECT_TRUE(opcje.isVisible());
    EXPECT_EQ(PoradaWyswietlen(AdviceRank), 1); // the options window offers its advice
    opcje.PageControl1->setCurrentIndex(3);
    QTest::mouseClick(opcje.Label32, Qt::LeftButton);
    EXPECT_TRUE(test::PumpUntil([&] { return Window<TCheckRegistryFrm>().isVisible(); },
                                [] { MainThread::CheckSynchronize(20); }));
    Window<TCheckRegistryFrm>().close();
    EXPECT_FALSE(menu.isVisible());
    opcje.close();
    frm.CheckParams(std::vector<std::string>{"/usr/bin/napisy", "-kolejka"});
    EXPECT_TRUE(Window<TKolejkaFrm>().isVisible());
    Window<TKolejkaFrm>().close();
}

TEST_F(SubvaneFrmTest, FoldersOpenTheSearcherWindowsFromTheBalloonAndTheCommandLine) {
    test::TempDir films;
    test::WriteFile(films / "a.srt", "not yet read");
    TSubvaneFrm frm;
    Window<TBaloonFrm>().Upuszczono({QUrl::fromLocalFile(QString::fromStdString(films.path().string()))});
    auto& movieFileSearcher = Window<TMovieFileSearcherFrm>();
    EXPECT_TRUE(movieFileSearcher.isVisible());
    EXPECT_TRUE(movieFileSearcher.Szukanie());
    movieFileSearcher.close();

    frm.CheckParams(std::vector<std::string>{"napisy", (films / "a.srt").string(), "-dodaj"});
    auto& upload = Window<TSubtitlesFileSearcherFrm>();
    EXPECT_TRUE(upload.isVisible());
    EXPECT_TRUE(upload.Szukanie());
    upload.close();
    EXPECT_TRUE(frm.TestView().menu.findChild<QAction*>(QStringLiteral("PobierzNapisywskakatalog1")));
    EXPECT_TRUE(frm.TestView().menu.findChild<QAction*>(QStringLiteral("Dodaj2")));
}

QPushButton& StartButton(TNapisyTestoweFrm& window) {
    return *window.findChild<QPushButton*>();
}

// Runs the connection test and waits for its end; returns what it reported.
bool RunConnectionTest(TNapisyTestoweFrm& window) {
    test::QtMainThread mainThread;
    window.show();
    bool passed = false, finished = false;
    QObject::connect(&window, &TNapisyTestoweFrm::TestFinished, [&](bool result) {
        passed = result;
        finished = true;
    });
    SetNextMessageAnswer(TMessageAnswer::Ok);
    QTest::mouseClick(&StartButton(window), Qt::LeftButton);
    EXPECT_TRUE(window.TestRunning());
    EXPECT_TRUE(test::WaitFor([&] { return finished; }));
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
        TPobieranieNapisow& flow = frm.TestView().pobieranie;
        flow.PobierzNapisy((videos / "film.avi").string(), 0, tSubNotifyMode{}, DlFromFile);
        ASSERT_TRUE(test::WaitFor([&] { return flow.uruchomionych_watkow() == 0 && flow.PoolIdle(); }));
    }
    test::TempDir videos;
    test::QtMainThread mainThread;
};

TEST_F(SubvaneFrmDownloadTest, ANewerVersionShowsTheUpdateWindowAfterADownloadUnlessSwitchedOff) {
    test::TDevServerProcess server({"--newest-version", "9.0.0.0"});
    SetSetting(ustawienia::adres_api, server.Url(""));
    TSubvaneFrm frm;
    Download(frm);
    auto& aktualizacja = Window<TAktualizacjaFrm>();
    ASSERT_TRUE(aktualizacja.isVisible());
    EXPECT_EQ(aktualizacja.UpdateInfo()->newest_version_nr, "9.0.0 (build 0)");
    EXPECT_FALSE(Window<TAdditionalMsgFrm>().isVisible()); // the update window goes first
    aktualizacja.hide();

    SetSetting(ustawienia::automatyczne_aktualizacje, false);
    Download(frm);
    EXPECT_FALSE(aktualizacja.isVisible());
}

TEST_F(SubvaneFrmDownloadTest, TheBalloonShowsOnceTheBatchIsDoneNotAtEveryResult) {
    // Every answer comes after a second, and the first request is dropped and asked again: the video
    // asked for first has its result last.
    test::TDevServerProcess server({"--fail-first", "1", "--delay-ms", "1000"});
    SetSetting(ustawienia::adres_api, server.Url(""));
    std::filesystem::copy_file(SUBVANE_FIXTURES "/sample.mkv", videos / "drugi.mkv");
    TSubvaneFrm frm;
    TPobieranieNapisow& flow = frm.TestView().pobieranie;
    auto& baloon = Window<TBaloonFrm>();
    flow.PobierzNapisy((videos / "film.avi").string(), 0, tSubNotifyMode{}, DlFromFile);
    ASSERT_TRUE(test::WaitFor([&] { return !server.LogLines().empty(); }));
    flow.PobierzNapisy((videos / "drugi.mkv").string(), 0, tSubNotifyMode{}, DlFromFile);
    ASSERT_TRUE(test::WaitFor([&] { return baloon.WynikiPoszukiwan().size() == 1; }));
    EXPECT_FALSE(baloon.isVisible()); // the batch goes on
    ASSERT_TRUE(test::WaitFor([&] { return flow.uruchomionych_watkow() == 0 && flow.PoolIdle(); }));
    EXPECT_EQ(baloon.WynikiPoszukiwan().size(), 2u);
    EXPECT_TRUE(baloon.isVisible());
}

void Click(QWidget* control) {
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

TEST_F(SubvaneFrmDownloadTest, WatchedFoldersChosenInTheOptionsAreKeptAndWatchedAtOnce) {
    test::TDevServerProcess server;
    SetSetting(ustawienia::adres_api, server.Url(""));
    test::TempDir english, polish;
    TSubvaneFrm frm;
    auto& opcje = Window<TOpcjefrm>();
    opcje.Pokaz();
    opcje.PageControl1->setCurrentWidget(opcje.KatalogiObserwowane->parentWidget());
    QTreeWidget& list = *opcje.KatalogiObserwowane;
    test::ChooseFolderInTheNextDialog(english.path());
    Click(opcje.DodajKatalog);
    ASSERT_EQ(list.topLevelItemCount(), 1);
    auto* language = qobject_cast<QComboBox*>(list.itemWidget(list.topLevelItem(0), 1));
    ASSERT_TRUE(language);
    EXPECT_EQ(language->currentText(), QStringLiteral("Polskim")); // the language of the settings
    language->setFocus();
    QTest::keyClick(language, Qt::Key_Down);
    test::ChooseFolderInTheNextDialog(polish.path());
    Click(opcje.DodajKatalog);
    test::ChooseFolderInTheNextDialog(polish.path()); // once is enough
    Click(opcje.DodajKatalog);
    EXPECT_EQ(ObserwowaneKatalogi(),
              (std::vector<TObserwowanyKatalog>{{english.path().string(), 1}, {polish.path().string(), 0}}));
    opcje.FormActivate(); // as the next activation loads the page
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(qobject_cast<QComboBox*>(list.itemWidget(list.topLevelItem(0), 1))->currentText(),
              QStringLiteral("Angielskim"));
    EXPECT_FALSE(opcje.UsunKatalog->isEnabled()); // nothing selected
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.topLevelItem(0)).center());
    Click(opcje.UsunKatalog);
    EXPECT_EQ(ObserwowaneKatalogi(), (std::vector<TObserwowanyKatalog>{{polish.path().string(), 0}}));
    opcje.close();

    // The program watches the folder added while it runs.
    std::filesystem::copy_file(SUBVANE_FIXTURES "/sample.avi", polish / "film.avi");
    EXPECT_TRUE(test::WaitFor([&] { return std::filesystem::exists(polish / "film.txt"); }));
    EXPECT_TRUE(test::WaitFor([&] { return Window<TBaloonFrm>().isVisible(); }));
}

// Counts how often a window is shown, and closes it each time as a user would: a result that comes
// later shows it again.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(QWidget& window) : window_(window) { window.installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            ++shown;
            QTimer::singleShot(0, &window_, &QWidget::hide);
        }
        return false;
    }

private:
    QWidget& window_;
};

TEST_F(SubvaneFrmDownloadTest, AWatchedBatchShowsTheBalloonOnce) {
    test::TDevServerProcess server({"--delay-ms", "700"}); // the downloads of a batch overlap
    SetSetting(ustawienia::adres_api, server.Url(""));
    SetSetting(ustawienia::alternatywne_wyszukiwanie, true); // no page for a watched video all the same
    test::TempDir watched, elsewhere;
    ZapiszObserwowaneKatalogi({{watched.path().string(), 0}});
    TSubvaneFrm frm;
    auto& baloon = Window<TBaloonFrm>();
    ShowCounter shows(baloon);
    std::filesystem::copy_file(SUBVANE_FIXTURES "/sample.avi", watched / "first.avi");
    ASSERT_TRUE(test::WaitFor([&] { return shows.shown == 1; })); // watched from now on

    const std::vector<std::string> names{"a", "b", "c", "d"};
    for (const auto& name : names)
        std::filesystem::copy_file(SUBVANE_FIXTURES "/sample.avi", elsewhere / (name + ".avi"));
    for (const auto& name : names) // moved in at once
        std::filesystem::rename(elsewhere / (name + ".avi"), watched / (name + ".avi"));
    ASSERT_TRUE(test::WaitFor([&] { return baloon.WynikiPoszukiwan().size() == 5; }));
    TPobieranieNapisow& flow = frm.TestView().pobieranie;
    ASSERT_TRUE(test::WaitFor([&] { return flow.uruchomionych_watkow() == 0 && flow.PoolIdle(); }));
    QApplication::processEvents();
    EXPECT_EQ(shows.shown, 2);
    for (const auto& name : names)
        EXPECT_TRUE(std::filesystem::exists(watched / (name + ".txt"))) << name;
}

// Videos of a watched batch that could not be read opened a box each, and each box's event loop ran
// the watcher again: the boxes nested until the stack ran out. No box now (one would fail the test at
// once), and the batch's problems are told in one notification (on stderr too, without a tray).
TEST_F(SubvaneFrmDownloadTest, VideosOfAWatchedBatchThatCannotBeReadOpenNoBoxAndAreToldOnce) {
    ASSERT_EQ(::mkfifo((videos / "fifo.avi").c_str(), 0600), 0);
    TSubvaneFrm frm;
    TPobieranieNapisow& flow = frm.TestView().pobieranie;
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    testing::internal::CaptureStderr();
    for (int i = 0; i < 20; ++i)
        flow.PobierzNapisy((videos / ("brak" + std::to_string(i) + ".avi")).string(), 0,
                           {NotifyByWindowBalloon, 0, true}, DlFromFile);
    flow.PobierzNapisy((videos / "fifo.avi").string(), 0, {NotifyByWindowBalloon, 0, true}, DlFromFile);
    QTest::qWait(1500);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said,
              "napisy: Subvane: Problemy z pobieraniem: 21, ostatni: To nie jest zwykły plik filmowy: " +
                  (videos / "fifo.avi").string() + "\n");
    EXPECT_EQ(flow.uruchomionych_watkow(), 0);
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
        EXPECT_FALSE(Window<TAdditionalMsgFrm>().isVisible());
    }
    TSubvaneFrm sixth;
    Download(sixth);
    auto& wiadomosc = Window<TAdditionalMsgFrm>();
    ASSERT_TRUE(wiadomosc.isVisible());
    const std::string message = server.Url("/index.php?dz=30&wiadomosc=1");
    EXPECT_EQ(wiadomosc.CurrentUrl(), message);
    EXPECT_TRUE(MsgShown(message, false));
    EXPECT_TRUE(test::WaitFor([&] { return wiadomosc.MsgViewer->toPlainText().contains(u"Wiadomość"); }));
    wiadomosc.close();

    Download(sixth);
    EXPECT_FALSE(wiadomosc.isVisible());
}

TEST_F(SubvaneFrmDownloadTest, TheBalloonsReportButtonReportsTheResultShown) {
    test::TDevServerProcess server;
    SetSetting(ustawienia::adres_api, server.Url(""));
    ZapamietajLogin("jan", ZakodujHaslo("x")); // a stored login: the gate lets the report through
    TSubvaneFrm frm;
    Download(frm);
    QTest::mouseClick(TBaloonTestView(Window<TBaloonFrm>()).Controls().ReportSubsImage, Qt::LeftButton);
    auto& report = Window<TReportBadSubsFrm>();
    ASSERT_TRUE(report.isVisible());
    EXPECT_EQ(report.Raport().VideoFile, "film.avi");
    EXPECT_EQ(report.Raport().SubFormatDB, "MicroDVD");
    report.reject();
}

TEST_F(SubvaneFrmDownloadTest, AfterASingleResultTheAdviceThatFitsItIsOffered) {
    test::TDevServerProcess server;
    SetSetting(ustawienia::adres_api, server.Url(""));
    TSubvaneFrm frm;
    Download(frm);
    TDownloadUi& downloads = frm.TestView().downloads;
    EXPECT_EQ(downloads.NaWierzchTimer.interval(), 2500);
    downloads.NaWierzchTimerTimer();
    EXPECT_EQ(PoradaWyswietlen(AdviceDlSubs), 1); // subtitles were found
    EXPECT_EQ(PoradaWyswietlen(AdviceNotFound), 0);
    Download(frm);
    downloads.NaWierzchTimerTimer();
    EXPECT_EQ(PoradaWyswietlen(AdviceDlSubs), 1); // two results: no advice fits them all
}

TEST_F(SubvaneFrmDownloadTest, ASkinChosenInTheOptionsDressesTheBalloonVisibleOrNot) {
    test::TDevServerProcess server;
    SetSetting(ustawienia::adres_api, server.Url(""));
    TSubvaneFrm frm;
    auto& opcje = Window<TOpcjefrm>();
    auto& baloon = Window<TBaloonFrm>();
    const auto choose = [&](const QString& name) {
        const auto skins = opcje.ListBox1->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(skins.isEmpty());
        opcje.ListBox1->setCurrentItem(skins.front());
        opcje.ListBox1Click();
    };
    choose(QStringLiteral("ciemny")); // hidden: the next balloon wears it
    EXPECT_EQ(baloon.Skorka().Folder().skinName(), "ciemny");
    Download(frm);
    ASSERT_TRUE(baloon.isVisible());
    EXPECT_EQ(baloon.size(), QSize(480, 200 + 70)); // with its strip
    choose(QStringLiteral("primary"));
    EXPECT_EQ(baloon.Skorka().Folder().skinName(), "primary");
    EXPECT_EQ(Setting(ustawienia::skorkaV2), "primary");
}

TEST_F(SubvaneFrmTest, CorrectionsAskForALoginFirst) {
    TSubvaneFrm frm;
    QAction* poprawki = frm.TestView().menu.findChild<QAction*>(QStringLiteral("Dodajpoprawione1"));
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
    EXPECT_FALSE(Window<TPoprawkiFrm>().isVisible());
}

TEST_F(SubvaneFrmTest, TheMenusLoginEntryFollowsTheStoredLogin) {
    TSubvaneFrm frm;
    auto entry = [&]() -> QAction* {
        emit frm.TestView().menu.aboutToShow();
        for (QAction* action : frm.TestView().menu.actions())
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
    TKolejkaFrm& queue = Window<TKolejkaFrm>();
    queue.show();
    queue.WyszukajNapisy();
    // Only the main thread's share of the work runs here, not the window's event loop: the outcome
    // must have reached the window by the time the download's handler is done.
    ASSERT_TRUE(test::PumpUntil([&] { return main.TestView().pobieranie.uruchomionych_watkow() == 0; },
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
    EXPECT_TRUE(LastMessageText().starts_with("Nie udało się zapisać ustawień w " + folder.string() + ": "));
    EXPECT_TRUE(LastMessageText().ends_with(". Zmiany obowiązują do zamknięcia programu."));
    EXPECT_EQ(Setting(ustawienia::uruchomien), 1); // this run still counts
    // Without a counter in the file every start would be the first.
    EXPECT_FALSE(main.TestView().pierwszeUruchomienie.TestoweNapisyTimer.isActive());
}

TEST_F(SubvaneFrmTest, ClosingTheTestDownloadWindowStopsItsRequest) {
    test::TSilentPort silent; // each of the five attempts would wait for its whole read time-out
    SetSetting(ustawienia::adres_api, silent.Url());
    test::QtMainThread mainThread;
    TNapisyTestoweFrm window;
    window.show();
    QTest::mouseClick(&StartButton(window), Qt::LeftButton);
    ASSERT_TRUE(window.TestRunning());
    window.close(); // as its close button does
    EXPECT_FALSE(window.TestRunning());
    // The request ends within a moment, and no result box comes after it (the message seam would
    // fail the test).
    EXPECT_TRUE(test::WaitFor([] { return BackgroundWorkRunning() == 0; }));
    EXPECT_TRUE(test::WaitFor([] { return MainThread::PendingCount() == 0; }));
}

} // namespace
} // namespace subvane::forms
