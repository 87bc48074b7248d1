/*
 * Drives the TForm1 window with Qt's test helpers against dev server processes, with a scripted
 * desktop that records questions, error boxes and opened files in place of real dialogs. Each test
 * writes a settings file naming the game server and optional expected digests, opens a window,
 * clicks a game picture and waits for the DownloadEnded signal. It then checks the status label,
 * progress bar, cancel button, what was asked or opened, and where the installer ended up.
 */
#include "gamedownloader/forms/Form1.h"

#include "gamedownloader/DownloadTestSupport.h"
#include "gamedownloader/GameSettings.h"
#include "gamedownloader/Sha256.h"
#include "gamedownloader/StatusTexts.h"
#include "support/DevServerProcess.h"
#include "support/PlainText.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace subvane::gamedownloader::forms {
namespace {

namespace fs = std::filesystem;
using test::FileNames;
using test::TDevServerProcess;

constexpr int kGameFileBytes = 256 * 1024; // what the devserver sends

// Ask returns the preset answer, Open always reports success, and the three lists keep every call
// in order; tests reset it with `desktop = {}` between rounds.
struct TScriptedDesktop : TDesktop {
    bool answer = false;
    std::vector<QString> questions, errors;
    std::vector<fs::path> opened;
    bool Ask(QWidget*, const QString& text) override {
        questions.push_back(text);
        return answer;
    }
    void ShowError(QWidget*, const QString& text) override { errors.push_back(text); }
    bool Open(const fs::path& file) override {
        opened.push_back(file);
        return true;
    }
};

class Form1Test : public ::testing::Test {
protected:
    // Creates the program folder, so installers land there unless a test takes it away.
    void SetUp() override { fs::create_directory(program); }

    // An empty digest line leaves that game without an expected digest, so the window asks before
    // opening the installer.
    void WriteSettings(const std::string& host, const std::string& sha256_1 = "",
                       const std::string& sha256_2 = "") {
        test::WriteFile(places.settingsFile, "[serwer]\nadres_gier=" + host + "\nsha256_1=" + sha256_1 +
                                                 "\nsha256_2=" + sha256_2 + "\n");
    }
    std::unique_ptr<TForm1> Window() {
        auto window = std::make_unique<TForm1>(places, desktop);
        window->show();
        return window;
    }
    // Finds a control by its object name; the result is null if no child has that name.
    template <typename T> static T* Control(TForm1& window, const char* name) {
        return window.findChild<T*>(QString::fromLatin1(name));
    }
    static QString Status(TForm1& window) { return Control<QLabel>(window, "Label1")->text(); }
    static void Click(TForm1& window, const char* picture) {
        QTest::mouseClick(Control<QLabel>(window, picture), Qt::LeftButton);
    }
    // The signal may have fired before the wait starts, so the count is checked first; otherwise
    // it waits up to 20 s.
    static bool Ended(QSignalSpy& ended) { return ended.count() > 0 || ended.wait(20000); }
    // Polls in 5 ms Qt waits so queued progress updates can reach the bar while the condition is
    // checked.
    static bool ProgressShown(TForm1& window) {
        return test::WaitUntil([&] { return Control<QProgressBar>(window, "ProgressBar1")->value() > 0; },
                               [] { QTest::qWait(5); });
    }
    static void ExpectIdle(TForm1& window) {
        EXPECT_FALSE(window.DownloadRunning());
        EXPECT_FALSE(Control<QPushButton>(window, "Button2")->isVisible());
    }

    test::TempDir dir;
    const fs::path program = dir / "program";
    // The settings file, the program folder and the fallback download folder, all in the temporary
    // folder.
    TPlaces places{dir / "SubvaneGameDownloader.ini", program, dir / "Pobrane"};
    TScriptedDesktop desktop;
};

TEST_F(Form1Test, TheWindowShowsBothGamesAndInvitesAClick) {
    auto window = Window();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Wybór gry"));
    EXPECT_EQ(window->size(), QSize(574, 360));
    EXPECT_EQ(Status(*window), QString::fromUtf8(kKliknijNaObrazek));
    ExpectIdle(*window);
    EXPECT_EQ(Control<QLabel>(*window, "Image1")->geometry(), QRect(0, 0, 574, 150));
    EXPECT_EQ(Control<QLabel>(*window, "Image2")->geometry(), QRect(0, 150, 574, 150));
    EXPECT_EQ(Control<QLabel>(*window, "Image2")->pixmap().deviceIndependentSize(), QSizeF(574, 150));
    EXPECT_EQ(Control<QProgressBar>(*window, "ProgressBar1")->geometry(), QRect(8, 304, 558, 17));
    EXPECT_EQ(Control<QPushButton>(*window, "Button2")->text(), QStringLiteral("Anuluj pobieranie"));
}

TEST_F(Form1Test, AnUncheckedInstallerIsOpenedOnlyWhenTheUserSaysSo) {
    TDevServerProcess server;
    WriteSettings(server.Url(""));
    const fs::path installer = program / kGame1.FileName;
    // Runs once declining and once accepting; the second round writes the same installer path
    // again.
    for (bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        desktop = {};
        desktop.answer = answer;
        auto window = Window();
        QSignalSpy ended(window.get(), &TForm1::DownloadEnded);
        Click(*window, "Image1");
        EXPECT_TRUE(window->DownloadRunning());
        EXPECT_TRUE(Control<QPushButton>(*window, "Button2")->isVisible());
        EXPECT_EQ(Status(*window), QString::fromUtf8(kRozpoczynamPobieranie));
        // WybranaGra still names the first game afterwards, and the server log at the end shows
        // this click sent no request.
        Click(*window, "Image2"); // does nothing while the download runs
        EXPECT_EQ(window->WybranaGra()->GameName, kGame1.GameName);
        ASSERT_TRUE(Ended(ended));

        ExpectIdle(*window);
        EXPECT_EQ(Status(*window), QString::fromUtf8(kPobieranieZakonczone));
        auto* bar = Control<QProgressBar>(*window, "ProgressBar1");
        EXPECT_EQ(bar->maximum(), kGameFileBytes);
        EXPECT_EQ(bar->value(), kGameFileBytes);
        const std::string bytes = test::ReadFile(installer);
        ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kGameFileBytes));
        TSha256 sha;
        sha.Update(bytes.data(), bytes.size());
        ASSERT_EQ(desktop.questions.size(), 1u);
        const std::string question = desktop.questions[0].toStdString();
        // The question names the file, the address it came from and its computed digest.
        for (const std::string& shown : {kGame1.FileName, GameUrl(server.Url(""), kGame1), sha.HexDigest()})
            EXPECT_NE(question.find(shown), std::string::npos) << shown << " in " << question;
        EXPECT_EQ(desktop.opened, answer ? std::vector<fs::path>{installer} : std::vector<fs::path>{});
        EXPECT_TRUE(desktop.errors.empty());
    }
    // One request for each of the two rounds.
    EXPECT_EQ(server.LogLines().size(), 2u); // the click during the download asked nothing
}

// A first window without an expected digest fetches the second game, so the real digest can be
// taken from the saved installer.
TEST_F(Form1Test, AnExpectedDigestOpensTheInstallerOrRefusesIt) {
    TDevServerProcess server;
    WriteSettings(server.Url(""));
    {
        auto window = Window();
        QSignalSpy ended(window.get(), &TForm1::DownloadEnded);
        Click(*window, "Image2");
        ASSERT_TRUE(Ended(ended));
    }
    const fs::path installer = program / kGame2.FileName;
    const std::string bytes = test::ReadFile(installer);
    TSha256 sha;
    sha.Update(bytes.data(), bytes.size());
    const std::string digest = sha.HexDigest();

    struct Case {
        std::string sha256_2;
        bool opened;
    } cases[] = {{" " + QString::fromStdString(digest).toUpper().toStdString(), true},
                 {std::string(64, 'a'), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sha256_2);
        desktop = {};
        // Removing the installer first makes the existence check reflect this round alone.
        fs::remove(installer);
        WriteSettings(server.Url(""), "", c.sha256_2);
        auto window = Window();
        QSignalSpy ended(window.get(), &TForm1::DownloadEnded);
        Click(*window, "Image2");
        ASSERT_TRUE(Ended(ended));
        // When an expected digest is configured, no question is asked in either case.
        EXPECT_TRUE(desktop.questions.empty());
        EXPECT_EQ(desktop.opened.size(), c.opened ? 1u : 0u);
        EXPECT_EQ(fs::exists(installer), c.opened);
        if (!c.opened) {
            ASSERT_EQ(desktop.errors.size(), 1u);
            // The refusal message names the real digest so the user can compare it with the
            // configured one.
            EXPECT_TRUE(desktop.errors[0].contains(QStringLiteral("nie zostanie otwarty")));
            EXPECT_TRUE(desktop.errors[0].contains(QString::fromStdString(digest)));
            EXPECT_EQ(Status(*window), QString::fromUtf8(kInnySkrot));
        }
    }
}

TEST_F(Form1Test, CancelLeavesNoInstallerAndFreesThePicturesAtOnce) {
    TDevServerProcess slow({"--game-delay-ms", "60000"});
    TDevServerProcess fast;
    WriteSettings(slow.Url(""));
    auto window = Window();
    QSignalSpy ended(window.get(), &TForm1::DownloadEnded);

    Click(*window, "Image1");
    // Waits for visible progress so the cancel lands in the middle of the slow transfer.
    ASSERT_TRUE(ProgressShown(*window));
    QTest::mouseClick(Control<QPushButton>(*window, "Button2"), Qt::LeftButton);
    // The window reports idle as soon as the button is clicked, before the transfer has wound
    // down.
    EXPECT_FALSE(window->DownloadRunning());
    ASSERT_TRUE(Ended(ended));
    ExpectIdle(*window);
    EXPECT_EQ(Status(*window), QString::fromUtf8(kAnulowanoPobieranie));
    EXPECT_TRUE(FileNames(program).empty());

    // Cancel and at once download again; the first transfer winds down beside the second.
    ended.clear();
    Click(*window, "Image1");
    ASSERT_TRUE(ProgressShown(*window));
    QTest::mouseClick(Control<QPushButton>(*window, "Button2"), Qt::LeftButton);
    // The settings are changed between cancel and the next click, and that download completes from
    // the fast server, so the address is read at the time of the click.
    WriteSettings(fast.Url(""));
    Click(*window, "Image1");
    ASSERT_TRUE(Ended(ended));
    EXPECT_EQ(Status(*window), QString::fromUtf8(kPobieranieZakonczone));
    EXPECT_EQ(desktop.questions.size(), 1u);
    // The cancelled transfer's temporary file goes away only when that transfer winds down, so
    // this waits until just the installer is left.
    ASSERT_TRUE(test::WaitUntil([&] { return FileNames(program).size() == 1; }, [] { QTest::qWait(5); }));
    EXPECT_EQ(test::ReadFile(program / kGame1.FileName).size(), static_cast<std::size_t>(kGameFileBytes));
    EXPECT_EQ(ended.count(), 1); // the cancelled transfer's end changed nothing
}

// A refused request and a dropped connection both end with the reason in the status line, no
// dialog and no file.
TEST_F(Form1Test, AFailedDownloadSaysWhyAndOffersNothing) {
    TDevServerProcess refusing({"--game-fault", "404"});
    TDevServerProcess dropping({"--game-fault", "drop"});
    struct Case {
        std::string host, why;
    } cases[] = {{refusing.Url(""), "serwer odpowiedział kodem 404"},
                 {dropping.Url(""), "połączenie zostało przerwane przed końcem pliku"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        WriteSettings(c.host);
        auto window = Window();
        QSignalSpy ended(window.get(), &TForm1::DownloadEnded);
        Click(*window, "Image1");
        ASSERT_TRUE(Ended(ended));
        ExpectIdle(*window);
        EXPECT_EQ(Status(*window).toStdString(), FailureText(c.why));
        EXPECT_TRUE(desktop.questions.empty() && desktop.errors.empty() && desktop.opened.empty());
        EXPECT_TRUE(FileNames(program).empty());
    }
}

// Each case stops before any request: an unusable download folder while the program folder is
// missing, a malformed sha256_1, and a non-web server address; one error box appears and the
// status text is left unchanged.
TEST_F(Form1Test, WhatStopsADownloadBeforeItStartsIsReportedAndTheWindowStaysIdle) {
    TDevServerProcess server;
    test::WriteFile(dir / "plik", "");
    struct Case {
        std::string settings;
        TPlaces places;
        std::string error;
    } cases[] = {
        {"[serwer]\nadres_gier=" + server.Url(""),
         {places.settingsFile, dir / "nie-ma", dir / "plik" / "Pobrane"},
         "Nie można utworzyć pliku " + (dir / "plik" / "Pobrane" / kGame1.FileName).string()},
        {"[serwer]\nadres_gier=" + server.Url("") + "\nsha256_1=1234", places, "Wartość sha256_1 w pliku "},
        {"[serwer]\nadres_gier=ftp://127.0.0.1/", places, "Adres serwera gier adres_gier w pliku "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        desktop = {};
        test::WriteFile(places.settingsFile, c.settings);
        TForm1 window(c.places, desktop);
        window.show();
        Click(window, "Image1");
        ASSERT_EQ(desktop.errors.size(), 1u);
        EXPECT_TRUE(desktop.errors[0].toStdString().starts_with(c.error)) << desktop.errors[0].toStdString();
        ExpectIdle(window);
        EXPECT_EQ(Status(window), QString::fromUtf8(kKliknijNaObrazek));
    }
    // No case reached the server.
    EXPECT_TRUE(server.LogLines().empty());
    EXPECT_TRUE(FileNames(program).empty());
}

// When the program folder is missing, the installer is saved in the download folder instead.
TEST_F(Form1Test, WithoutAWritableProgramFolderTheInstallerGoesToTheDownloadFolder) {
    TDevServerProcess server;
    WriteSettings(server.Url(""));
    places.programFolder = dir / "nie-ma";
    auto window = Window();
    QSignalSpy ended(window.get(), &TForm1::DownloadEnded);
    Click(*window, "Image2");
    ASSERT_TRUE(Ended(ended));
    EXPECT_EQ(FileNames(places.downloadFolder), std::set<std::string>{kGame2.FileName});
}

// A real TDesktop is used here; ShownBox captures the box it opens, showing markup text literally
// rather than formatted.
TEST_F(Form1Test, MessagesAndTheStatusShowTheServersTextAsItStands) {
    // File names and addresses from the server are quoted in both boxes and in the status line.
    TDesktop real;
    const test::TShownBox error = test::ShownBox([&] { real.ShowError(nullptr, test::kMarkup); });
    ASSERT_TRUE(error.shown);
    EXPECT_EQ(error.format, Qt::PlainText);
    EXPECT_EQ(error.text, test::kMarkup);
    bool yes = true;
    const test::TShownBox question = test::ShownBox([&] { yes = real.Ask(nullptr, test::kMarkup); });
    ASSERT_TRUE(question.shown);
    EXPECT_EQ(question.format, Qt::PlainText);
    // Closing the question without choosing yes counts as no.
    EXPECT_FALSE(yes); // closed without a yes
    WriteSettings("http://127.0.0.1:1");
    // Only the label's text format is checked; nothing is clicked, so the address is never used.
    EXPECT_EQ(Control<QLabel>(*Window(), "Label1")->textFormat(), Qt::PlainText);
}

} // namespace
} // namespace subvane::gamedownloader::forms
