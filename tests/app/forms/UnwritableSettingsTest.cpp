// A settings folder that cannot be written (a full disk, a read-only home): every window and every
// kind of control still works, the values hold for the run, and the user is told once. (Tests run as
// root, where a read-only folder is still writable: a regular file stands where the folder should be.)
#include "app/AppSettings.h"
#include "app/VideoAdvice.h"
#include "app/forms/SubvaneFrm.h"
#include "platform/forms/LinkLabel.h"
#include "platform/forms/MessageBox.h"
#include "service/Konto.h"
#include "settings/Settings.h"
#include "support/DevServerProcess.h"
#include "support/FakeDesktop.h"
#include "support/FolderDialog.h"
#include "support/QtWait.h"
#include "support/TempDir.h"
#include "support/Windows.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>

namespace subvane::forms {
namespace {

using test::Window;

using test::ChooseFolderInTheNextDialog;

void Click(QWidget* control) {
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

class UnwritableSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        desktop.Export();
        test::WriteFile(settings / "plik", "a file where the folder should be");
        OpenSettingsFiles(settings / "plik" / "Subvane");
    }
    void TearDown() override { OpenSettingsFiles(settings.path()); }

    test::TempDir settings, runtime, videos;
    test::TFakeDesktop desktop;
    test::TDevServerProcess server{{"--newest-version", "9.0.0.0"}};
    test::QtMainThread mainThread;
};

TEST_F(UnwritableSettingsTest, EveryControlWorksForTheRunAndTheUserIsToldOnce) {
    SetNextMessageAnswer(TMessageAnswer::Ok); // the one notice; any other message fails the test
    TSubvaneFrm program;
    ASSERT_TRUE(
        test::WaitFor([] { return LastMessageText().starts_with("Nie udało się zapisać ustawień w "); }));
    EXPECT_TRUE(LastMessageText().ends_with(". Zmiany obowiązują do zamknięcia programu."))
        << LastMessageText();
    SetSetting(ustawienia::adres_api, server.Url(""));

    // Every kind of control of the options window, as the user works them.
    TOpcjefrm& opcje = Window<TOpcjefrm>();
    opcje.Pokaz();
    EXPECT_EQ(PoradaWyswietlen(AdviceRank), 1); // the advice counter, kept
    opcje.PageControl1->setCurrentIndex(1);
    for (QComboBox* list : {opcje.ComboBox2, opcje.ComboBox1, opcje.ComboBox3, opcje.ComboBox4,
                            opcje.ComboBox8, opcje.ComboBox9})
        QTest::keyClick(list, Qt::Key_Down);
    Click(opcje.CheckBox3);
    opcje.Edit4->setFocus();
    QTest::keyClicks(opcje.Edit4, QStringLiteral("/filmy"));
    const auto lineBreak = videos / "nowa\nlinia"; // a name the settings file cannot hold
    std::filesystem::create_directory(lineBreak);
    ChooseFolderInTheNextDialog(lineBreak);
    Click(opcje.SpeedButton1);
    EXPECT_EQ(Setting(ustawienia::domyslny_katalog), lineBreak.string());
    for (QCheckBox* box : {opcje.Kolejka_CheckBox, opcje.CheckBox6})
        Click(box);
    opcje.PageControl1->setCurrentIndex(2);
    for (QCheckBox* box : {opcje.CheckBox_okladki_pobieraj, opcje.CheckBox_okladki_ocena,
                           opcje.CheckBox_okladki_zastepuj, opcje.CheckBox_okladki_ukryj})
        Click(box);
    opcje.PageControl1->setCurrentIndex(3);
    Click(opcje.RadioGroup1->button(0));
    for (QCheckBox* box : {opcje.CheckBox4, opcje.CheckBox7, opcje.CheckBox9, opcje.CheckBox1})
        Click(box);
    opcje.PageControl1->setCurrentIndex(4);
    QListWidgetItem* ciemny = opcje.ListBox1->findItems(QStringLiteral("ciemny"), Qt::MatchExactly).value(0);
    ASSERT_TRUE(ciemny);
    QTest::mouseClick(opcje.ListBox1->viewport(), Qt::LeftButton, {},
                      opcje.ListBox1->visualItemRect(ciemny).center());
    EXPECT_EQ(Setting(ustawienia::skorkaV2), "ciemny");
    EXPECT_EQ(Setting(ustawienia::format_napisow), 1); // "SRT (SubRip)"

    // The account: logged in for the run, then out through the options and through the tray menu.
    ZapamietajLogin("jan", ZakodujHaslo("x"));
    opcje.PageControl1->setCurrentIndex(0);
    opcje.KontoBezOdpowiedzi();
    Click(opcje.WylogujLabel);
    EXPECT_FALSE(UstawionyLogin_i_Haslo());
    ZapamietajLogin("jan", ZakodujHaslo("x"));
    QMenu& menu = program.TestView().menu;
    emit menu.aboutToShow();
    menu.findChild<QAction*>(QStringLiteral("Zaloguj1"))->trigger();
    EXPECT_FALSE(UstawionyLogin_i_Haslo());
    opcje.close();

    // "Dodaj nowe" keeps the folder, line break and all.
    ChooseFolderInTheNextDialog(lineBreak);
    menu.findChild<QAction*>(QStringLiteral("Dodaj2"))->trigger();
    EXPECT_EQ(Setting(ustawienia::OstKatalogDodNap), lineBreak.string());
    Window<TSubtitlesFileSearcherFrm>().close();

    // The integration window's check box.
    TCheckRegistryFrm& integration = Window<TCheckRegistryFrm>();
    integration.Pokaz();
    Click(integration.findChild<QCheckBox*>());
    integration.close();

    // A download reads what the controls wrote: subtitles as SubRip. Its update offer comes with a
    // check box too.
    std::filesystem::copy_file(SUBVANE_FIXTURES "/sample.avi", videos / "film.avi");
    SetSetting(ustawienia::recenzje, false);
    TPobieranieNapisow& flow = program.TestView().pobieranie;
    flow.PobierzNapisy((videos / "film.avi").string(), 0, tSubNotifyMode{}, DlFromFile);
    ASSERT_TRUE(test::WaitFor([&] { return flow.uruchomionych_watkow() == 0; }));
    EXPECT_TRUE(std::filesystem::exists(videos / "film.srt"));
    TAktualizacjaFrm& aktualizacja = Window<TAktualizacjaFrm>();
    ASSERT_TRUE(aktualizacja.isVisible());
    Click(aktualizacja.CheckBox1);
    EXPECT_FALSE(Setting(ustawienia::automatyczne_aktualizacje));
}

} // namespace
} // namespace subvane::forms
