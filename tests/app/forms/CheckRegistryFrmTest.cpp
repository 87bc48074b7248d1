#include "app/forms/CheckRegistryFrm.h"

#include "app/ServicePages.h"
#include "platform/Desktop.h"
#include "platform/MainThread.h"
#include "platform/forms/MessageBox.h"
#include "settings/Settings.h"
#include "support/FakeDesktop.h"
#include "support/RecordingDesktop.h"
#include "support/WaitUntil.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include <filesystem>

namespace subvane::forms {
namespace {

using test::TFakeDesktop;

class CheckRegistryFrmTest : public ::testing::Test {
protected:
    void SetUp() override {
        OpenSettingsFiles(settings.path());
        TFakeDesktop::Write(desktop.systemData / "mime/globs2",
                            "50:video/x-msvideo:*.avi\n50:video/mp4:*.mp4\n");
        TFakeDesktop::Write(desktop.systemData / "applications/player.desktop",
                            "[Desktop Entry]\nExec=player %U\nMimeType=video/x-msvideo;video/mp4;\n");
        desktop.Export();
    }
    // The program's file-manager action names MP4 only, or both extensions.
    void Install(bool everything) {
        TFakeDesktop::Write(desktop.systemData / "nemo/actions/napisy.nemo_action",
                            std::string("[Nemo Action]\nExec=napisy %F -pobierz\nExtensions=mp4;") +
                                (everything ? "avi;" : "") + "\n");
    }
    // The check runs on a thread of its own; its findings arrive through the main thread's queue.
    static void WaitForTheCheck(const TCheckRegistryFrm& window) {
        ASSERT_TRUE(
            test::PumpUntil([&] { return !window.Sprawdzanie(); }, [] { MainThread::CheckSynchronize(20); }));
    }
    static QLabel* Label(const TCheckRegistryFrm& window, const char* name) {
        return window.findChild<QLabel*>(QString::fromLatin1(name));
    }
    test::TempDir settings;
    TFakeDesktop desktop;
    test::RecordingDesktop browser;
};

TEST_F(CheckRegistryFrmTest, ShowsItselfAtStartOnlyWhenTheEntryIsMissingAndTheUserWatches) {
    struct Case {
        bool everything, forAnotherProgram, watch, fileManager, shown;
    } cases[] = {
        {false, false, true, true, true},   {false, true, true, true, false}, // started with -handle=
        {false, false, false, true, false}, {true, false, true, true, false},
        {false, false, true, false, false}, // no file manager: no menu to miss
    };
    const auto nemo = desktop.systemData / "applications/nemo.desktop";
    for (const auto& c : cases) {
        Install(c.everything);
        std::filesystem::remove(nemo);
        if (c.fileManager)
            TFakeDesktop::Write(nemo, "[Desktop Entry]\nType=Application\n");
        SetSetting(ustawienia::zmiany_w_rejestrach, c.watch);
        TCheckRegistryFrm window(browser, c.forAnotherProgram);
        EXPECT_FALSE(window.isVisible()); // the start is not held up by the check
        WaitForTheCheck(window);
        EXPECT_EQ(window.isVisible(), c.shown) << c.everything << c.forAnotherProgram << c.watch;
        // Checked once: the findings shown are the ones the window has.
        EXPECT_EQ(window.Lista().size(), c.forAnotherProgram || !c.watch ? 0u : 32u);
    }
}

TEST_F(CheckRegistryFrmTest, OpenedByHandShowsTheFindingsEvenWhenNotWatching) {
    Install(false);
    SetSetting(ustawienia::zmiany_w_rejestrach, false);
    TCheckRegistryFrm window(browser, false);
    window.Pokaz();
    WaitForTheCheck(window);
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Ustawienia: menu kontekstowe Subvane"));
    EXPECT_TRUE(window.findChild<QCheckBox*>()->isChecked());
    EXPECT_TRUE(Label(window, "Image1")->isVisible());
    EXPECT_FALSE(Label(window, "Image2")->isVisible());
    EXPECT_EQ(
        Label(window, "Label1")->text(),
        QStringLiteral("Subvane wykrył zmiany w skojarzeniach plików. Zmiany te są prawdopdobnie spowodowane "
                       "instalacją nowego oprogramowania (np. Odtwarzacza) obsługującego pliki filmowe. W "
                       "związku z wykrytmi zmianiami, menu \"znajdź i dopasuj napisy\" nie będzie "
                       "wyświetlane prawidłowo dla wszytkich plików. Zalecana jest ponowna instalacja "
                       "programu Subvane. "));

    QAbstractItemModel* rows = window.findChild<QTreeView*>()->model();
    ASSERT_EQ(rows->rowCount(), 32);
    EXPECT_EQ(rows->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Domyślnie odtwarzane przez:"));
    EXPECT_EQ(rows->index(1, 0).data().toString(), QStringLiteral("avi"));
    EXPECT_EQ(rows->index(1, 1).data().toString(),
              QStringLiteral("brak pozycji \"Znajdź i dopasuj napisy\""));
    EXPECT_EQ(rows->index(1, 2).data().toString(), QStringLiteral("player"));
    EXPECT_FALSE(rows->index(1, 0).data(Qt::DecorationRole).isNull());

    // Put right while the window is open: the next look checks again.
    Install(true);
    window.Pokaz();
    WaitForTheCheck(window);
    EXPECT_EQ(rows->index(1, 1).data().toString(), QStringLiteral("menu wyświetlane prawidłowo"));
    EXPECT_FALSE(Label(window, "Image1")->isVisible());
    EXPECT_TRUE(Label(window, "Image2")->isVisible());
    EXPECT_TRUE(Label(window, "Label1")
                    ->text()
                    .startsWith(QStringLiteral(
                        "Na poniższej liście wypisane są rozszerzenia obsługiwane przez Subvane.")));
    window.close();
}

TEST_F(CheckRegistryFrmTest, TheCheckBoxAndTheLinkDoWhatTheySay) {
    Install(true);
    TCheckRegistryFrm window(browser, false);
    window.Pokaz();
    WaitForTheCheck(window);
    auto* box = window.findChild<QCheckBox*>();
    EXPECT_FALSE(box->isChecked());
    box->click();
    EXPECT_FALSE(Setting(ustawienia::zmiany_w_rejestrach));
    box->click();
    EXPECT_TRUE(Setting(ustawienia::zmiany_w_rejestrach));

    window.Label2Click();
    EXPECT_EQ(browser.urls, std::vector<std::string>{StronaPobieraniaProgramu("reg")});
    EXPECT_FALSE(window.isVisible());
}

TEST_F(CheckRegistryFrmTest, TheButtonAddsTheEntryToTheFileManagersMenusAndChecksAgain) {
    Install(false);
    TFakeDesktop::Write(desktop.systemData / "applications/thunar.desktop",
                        "[Desktop Entry]\nType=Application\n");
    TCheckRegistryFrm window(browser, false);
    window.Pokaz();
    WaitForTheCheck(window);
    EXPECT_TRUE(Label(window, "Image1")->isVisible());
    auto* button = window.findChild<QPushButton*>();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("Dodaj do menu plików"));

    SetNextMessageAnswer(TMessageAnswer::Ok);
    button->click();
    ASSERT_TRUE(test::PumpUntil([&] { return LastMessageText().find("zapisano") != std::string::npos; },
                                [] { MainThread::CheckSynchronize(20); }));
    const auto uca = desktop.userConfig / "Thunar/uca.xml";
    EXPECT_EQ(LastMessageText(),
              "Pozycje \"Znajdź i dopasuj napisy\" w menu plików:\r\n\r\nzapisano: " + uca.string());
    WaitForTheCheck(window);
    EXPECT_TRUE(Label(window, "Image2")->isVisible()); // Thunar's actions name every extension
    EXPECT_TRUE(button->isEnabled());
    window.close();
}

TEST_F(CheckRegistryFrmTest, FilesPassedOverAreNamedAsPlainText) {
    Install(true);
    TFakeDesktop::Write(desktop.userData / "applications/<b>huge.desktop", std::string(1 << 20, '#'));
    TCheckRegistryFrm window(browser, false);
    window.Pokaz();
    WaitForTheCheck(window);
    QLabel* skipped = Label(window, "Label3");
    ASSERT_TRUE(skipped->isVisible());
    EXPECT_EQ(skipped->textFormat(), Qt::PlainText);
    EXPECT_TRUE(skipped->text().contains(QStringLiteral("<b>huge.desktop"))) << skipped->text().toStdString();
    window.close();
}

} // namespace
} // namespace subvane::forms
