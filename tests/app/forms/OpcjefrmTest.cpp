// The options window: loading the settings, writing them, and the account's statistics against
// subvane-devserver.
#include "app/forms/Opcjefrm.h"

#include "platform/forms/LinkLabel.h"
#include "service/Konto.h"
#include "service/forms/FormsTestSupport.h"
#include "support/FakeDesktop.h"
#include "support/PlainText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>

#include <sys/stat.h>

namespace subvane::forms {
namespace {

class OpcjefrmTest : public ServiceFormsTest {
protected:
    // Waits for the statistics request that `refresh` starts: the labels show "-" meanwhile.
    void Refresh(TOpcjefrm& window, const std::function<void()>& refresh = {}) {
        window.PunktyLabel->setText(QStringLiteral("waiting"));
        refresh ? refresh() : window.OdswiezStatystyki(false);
        ASSERT_TRUE(test::WaitFor([&] { return window.PunktyLabel->text() != QStringLiteral("waiting"); }));
    }
};

void Choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    emit list->activated(index);
}

TEST_F(OpcjefrmTest, AFreshFileShowsTheDefaultsAndEveryControlWritesItsSettingAtOnce) {
    TOpcjefrm window(desktop);
    window.FormActivate();
    EXPECT_EQ(window.ComboBox2->currentText(), QStringLiteral("Polskim"));
    EXPECT_EQ(window.ComboBox1->currentText(), QStringLiteral("Oryginalnym"));
    EXPECT_EQ(window.ComboBox3->currentText(), QStringLiteral("ANSI"));
    const std::vector<QString> extensions = {window.ComboBox4->currentText(), window.ComboBox5->currentText(),
                                             window.ComboBox6->currentText(),
                                             window.ComboBox7->currentText()};
    EXPECT_EQ(extensions, (std::vector<QString>{QStringLiteral("txt"), QStringLiteral("srt"),
                                                QStringLiteral("txt"), QStringLiteral("txt")}));
    EXPECT_TRUE(window.Kolejka_CheckBox->isChecked());
    EXPECT_TRUE(window.CheckBox6->isChecked());
    EXPECT_EQ(window.ComboBox9->currentIndex(), 0);
    EXPECT_EQ(window.ComboBox8->currentIndex(), 0);
    EXPECT_TRUE(window.CheckBox_okladki_pobieraj->isChecked());
    EXPECT_TRUE(window.CheckBox_okladki_ocena->isChecked());
    EXPECT_TRUE(window.CheckBox_okladki_ukryj->isChecked());
    EXPECT_FALSE(window.CheckBox_okladki_zastepuj->isChecked());
    EXPECT_EQ(window.podglad->currentWidget(), window.okladka_z_ocena);
    EXPECT_EQ(window.RadioGroup1->checkedId(), 1);
    EXPECT_EQ(window.RadioGroup2->checkedId(), 0);
    EXPECT_TRUE(window.CheckBox2->isChecked());
    EXPECT_TRUE(window.CheckBox7->isChecked());
    EXPECT_TRUE(window.CheckBox1->isChecked());
    EXPECT_FALSE(window.CheckBox4->isChecked());
    EXPECT_FALSE(window.CheckBox9->isChecked());
    EXPECT_FALSE(window.CheckBox3->isChecked());
    EXPECT_FALSE(window.Edit4->isEnabled());
    ASSERT_TRUE(window.ListBox1->currentItem());
    EXPECT_EQ(window.ListBox1->currentItem()->text(), QStringLiteral("primary"));
    EXPECT_EQ(window.LimitZapytan->value(), 30);

    using namespace ustawienia;
    Choose(window.ComboBox2, 1);
    Choose(window.ComboBox1, 4);
    Choose(window.ComboBox3, 3);
    Choose(window.ComboBox5, 2);
    Choose(window.ComboBox9, 1);
    Choose(window.ComboBox8, 1);
    window.Kolejka_CheckBox->click();
    window.CheckBox_okladki_ocena->click();
    EXPECT_EQ(window.podglad->currentWidget(), window.okladka_bez_oceny);
    window.CheckBox_okladki_pobieraj->click();
    EXPECT_EQ(window.podglad->currentWidget(), window.okladka_brak);
    window.RadioGroup1->button(0)->click();
    window.CheckBox9->click();
    window.CheckBox1->click();
    window.CheckBox3->click();
    window.LimitZapytan->setValue(120);
    EXPECT_TRUE(window.Edit4->isEnabled());
    EXPECT_EQ(Setting(jezyk), 1);
    EXPECT_EQ(Setting(format_napisow), 4);
    EXPECT_EQ(Setting(kodowanie_napisow), 3);
    EXPECT_EQ(Setting(rozszerzenieSRT), "sub");
    EXPECT_TRUE(Setting(nadpisuj_plik));
    EXPECT_TRUE(Setting(SzukajNapisowDlaWszystkichFilmowwKatalogu));
    EXPECT_FALSE(Setting(kolejka));
    EXPECT_FALSE(Setting(okladki_ocena));
    EXPECT_FALSE(Setting(okladki_pobieraj));
    EXPECT_EQ(Setting(nazwa_pliku_klikniecie), 0);
    EXPECT_TRUE(Setting(wlacz_film));
    EXPECT_FALSE(Setting(zmiany_w_rejestrach));
    EXPECT_TRUE(Setting(domyslny_katalog_on));
    EXPECT_EQ(Setting(zapytan_na_minute), 120);

    // A second activation shows what was written.
    TOpcjefrm again(desktop);
    again.FormActivate();
    EXPECT_EQ(again.ComboBox5->currentText(), QStringLiteral("sub"));
    EXPECT_EQ(again.RadioGroup1->checkedId(), 0);
    EXPECT_EQ(again.podglad->currentWidget(), again.okladka_brak);
    EXPECT_EQ(again.LimitZapytan->value(), 120);
}

TEST_F(OpcjefrmTest, AMissingCdFolderIsSwitchedOffAndAnUnknownExtensionSelectsNothing) {
    using namespace ustawienia;
    SetSetting(domyslny_katalog_on, true);
    SetSetting(domyslny_katalog, (settings / "gone").string());
    SetSetting(rozszerzenieMPL2, std::string("abc"));
    SetSetting(format_napisow, 9);
    TOpcjefrm window(desktop);
    window.FormActivate();
    EXPECT_FALSE(window.CheckBox3->isChecked());
    EXPECT_TRUE(window.Edit4->text().isEmpty());
    EXPECT_FALSE(window.Edit4->isEnabled());
    EXPECT_FALSE(Setting(domyslny_katalog_on));
    EXPECT_EQ(Setting(domyslny_katalog), "");
    EXPECT_EQ(window.ComboBox6->currentIndex(), -1);
    EXPECT_EQ(window.ComboBox1->currentIndex(), -1);
    EXPECT_EQ(Setting(rozszerzenieMPL2), "abc"); // shown as unknown, not rewritten

    SetSetting(domyslny_katalog_on, true);
    SetSetting(domyslny_katalog, settings.path().string());
    window.FormActivate();
    EXPECT_TRUE(window.CheckBox3->isChecked());
    EXPECT_TRUE(window.Edit4->isEnabled());
    EXPECT_EQ(window.Edit4->text().toStdString(), settings.path().string());
}

TEST_F(OpcjefrmTest, StatisticsShowTheAccountAWrongLoginIsForgottenAndNoAnswerKeepsIt) {
    TOpcjefrm window(desktop);
    ZapamietajLogin("jan", ZakodujHaslo(kHaslo));
    Refresh(window);
    EXPECT_EQ(window.Label3->text(), QStringLiteral("(jan)"));
    EXPECT_FALSE(window.Label3->isHidden());
    EXPECT_FALSE(window.WylogujLabel->isHidden());
    EXPECT_TRUE(window.ZalogujLabel->isHidden());
    EXPECT_NE(window.PunktyLabel->text(), QStringLiteral("-"));
    EXPECT_EQ(window.vipLabel->text(), QStringLiteral("nie"));

    SetSetting(ustawienia::adres_api, std::string("http://127.0.0.1:1")); // nobody listens there
    Refresh(window);
    EXPECT_EQ(window.PunktyLabel->text(), QStringLiteral("-"));
    EXPECT_TRUE(UstawionyLogin_i_Haslo()); // a moment without network logs nobody out
    EXPECT_FALSE(window.WylogujLabel->isHidden());

    SetSetting(ustawienia::adres_api, server.Url(""));
    ZapamietajLogin("jan", ZakodujHaslo("inne"));
    Refresh(window);
    EXPECT_EQ(window.PunktyLabel->text(), QStringLiteral("-"));
    EXPECT_FALSE(UstawionyLogin_i_Haslo()); // refused by the service: forgotten
    EXPECT_TRUE(window.WylogujLabel->isHidden());
    EXPECT_TRUE(window.Label3->isHidden());
    EXPECT_FALSE(window.ZalogujLabel->isHidden());
}

// A skin is outside input: its details are shown as text, never as markup, and a preview that is no
// regular file (a FIFO would block the window for good) is not read.
TEST_F(OpcjefrmTest, AHostileSkinsDetailsAreTextAndAPreviewThatIsNoFileIsNotRead) {
    test::TFakeDesktop fake;
    fake.Export();
    const auto skin = fake.userData / "subvane/skins/aaa";
    test::TFakeDesktop::Write(skin / "skin_settings.ini",
                              "[informacje]\nnazwa=<b>Gruba</b>\nautor=<i>Ola</i>\nkomunikator=<u>1</u>\n");
    ASSERT_EQ(::mkfifo((skin / "preview1.png").c_str(), 0600), 0);
    TOpcjefrm window(desktop);
    window.ListBox1->setCurrentRow(0);
    window.ListBox1Click();
    for (QLabel* label : {window.SkinNazwaLabel, window.SkinAutorLabel, window.SkinKomunikatorLabel})
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    EXPECT_EQ(window.SkinNazwaLabel->text(), QStringLiteral("Skórka: <b>Gruba</b> v. "));
    EXPECT_TRUE(window.SkinPreviewImage->pixmap().isNull());
}

// Only the service's refusal of the very login stored now forgets it: not an answer that says nothing
// about the account, nor a late refusal of a login the user has replaced meanwhile.
TEST_F(OpcjefrmTest, OnlyARefusalOfTheLoginStoredNowForgetsIt) {
    TOpcjefrm window(desktop);
    const std::string stare = ZakodujHaslo("stare"), nowe = ZakodujHaslo(kHaslo);
    ZapamietajLogin("jan", nowe);
    window.KontoBezOdpowiedzi();
    TApiSubvane api;
    api.user_nick = "jan";
    api.user_password = HasloDoZapisu(nowe);
    window.OdswiezStatystykiTerminate({true, {}}, api); // "result" without "user_info"
    EXPECT_TRUE(UstawionyLogin_i_Haslo());

    api.user_password = HasloDoZapisu(stare);
    api.UserInfo = std::make_shared<TApiUserInfo>(); // refused: wczytano_dane is false
    window.OdswiezStatystykiTerminate({true, {}}, api);
    EXPECT_TRUE(UstawionyLogin_i_Haslo());
    EXPECT_FALSE(window.WylogujLabel->isHidden());

    api.user_password = HasloDoZapisu(nowe);
    window.OdswiezStatystykiTerminate({true, {}}, api);
    EXPECT_FALSE(UstawionyLogin_i_Haslo());
}

TEST_F(OpcjefrmTest, SkinDetailsHideAMissingLinkAndThePreviewSwitchesBetweenItsTwoPictures) {
    test::TFakeDesktop fake;
    fake.Export();
    const auto skin = fake.userData / "subvane/skins/aaa";
    test::TFakeDesktop::Write(skin / "skin_settings.ini",
                              "[INFORMACJE]\nnazwa=Próba\nwersja=2\nautor=Ola\nkontakt=ola@example.org\n"
                              "komunikator=ola#1\n");
    QPixmap(30, 20).save(QString::fromStdString((skin / "preview2.png").string()));
    TOpcjefrm window(desktop);
    QStringList chosen;
    QObject::connect(&window, &TOpcjefrm::SkinChosen, [&](const QString& name) { chosen << name; });
    ASSERT_GE(window.ListBox1->count(), 2);
    EXPECT_EQ(window.ListBox1->item(0)->text(), QStringLiteral("aaa")); // by name, the user's among the rest
    window.ListBox1->setCurrentRow(0);
    window.ListBox1Click();
    EXPECT_EQ(Setting(ustawienia::skorkaV2), "aaa");
    EXPECT_EQ(window.SkinNazwaLabel->text(), QStringLiteral("Skórka: Próba v. 2"));
    EXPECT_EQ(window.SkinAutorLabel->text(), QStringLiteral("Autor: Ola"));
    EXPECT_EQ(window.SkinKomunikatorLabel->text(), QStringLiteral("Komunikator: ola#1"));
    EXPECT_TRUE(window.SkinLinkLabel->isHidden());
    EXPECT_TRUE(window.SkinwwwLabel->isHidden());
    EXPECT_TRUE(window.SkinPreviewImage->pixmap().isNull()); // no preview1.png
    window.SkinPreviewImageClick();
    EXPECT_FALSE(window.SkinPreviewImage->pixmap().isNull());
    EXPECT_EQ(chosen, (QStringList{QStringLiteral("aaa"), QStringLiteral("aaa")}));

    emit window.SkinEmailLabel->clicked();
    EXPECT_EQ(desktop.mails, (std::vector<std::pair<std::string, std::string>>{{"ola@example.org", ""}}));

    // A skin's link is opened only when it is a web page.
    test::TFakeDesktop::Write(fake.userData / "subvane/skins/aab/skin_settings.ini",
                              "[informacje]\nwww=file:///etc/passwd\n");
    window.CatchDirectories();
    window.ListBox1->setCurrentRow(1);
    window.ListBox1Click();
    EXPECT_FALSE(window.SkinLinkLabel->isHidden());
    EXPECT_FALSE(window.SkinwwwLabel->isHidden());
    emit window.SkinLinkLabel->clicked();
    EXPECT_TRUE(desktop.urls.empty());
}

TEST_F(OpcjefrmTest, ASkinsDetailsAreShownAsTheyStand) {
    test::TFakeDesktop fake;
    fake.Export();
    const std::string markup = test::kMarkup.toStdString();
    test::TFakeDesktop::Write(fake.userData / "subvane/skins/aaa/skin_settings.ini",
                              "[informacje]\nnazwa=" + markup + "\nwersja=" + markup + "\nautor=" + markup +
                                  "\nkontakt=" + markup + "\nkomunikator=" + markup + "\nwww=" + markup +
                                  "\n");
    TOpcjefrm window(desktop);
    window.ListBox1->setCurrentRow(0);
    window.ListBox1Click();
    // Name and version, author, e-mail, messenger, web link.
    EXPECT_EQ(test::PlainShowings(window, test::kMarkup), 5);
}

} // namespace
} // namespace subvane::forms
