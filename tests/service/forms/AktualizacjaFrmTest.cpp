// The update window, and the manual update check against subvane-devserver.
#include "service/forms/AktualizacjaFrm.h"

#include "FormsTestSupport.h"
#include "platform/forms/LinkLabel.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>

namespace subvane::forms {
namespace {

std::shared_ptr<TsvUpdateInfo> Update(const std::string& url, const std::string& changes) {
    return std::make_shared<TsvUpdateInfo>("<result><update_info><version_number>2.0.1.3</version_number>"
                                           "<download_url>" +
                                               url + "</download_url><latest_changes>" + changes +
                                               "</latest_changes></update_info></result>",
                                           "1.0.0.0");
}

QString Shown(const QWidget& window) {
    QStringList texts;
    for (const QLabel* label : window.findChildren<QLabel*>())
        texts << label->text();
    return texts.join(u'|');
}

class AktualizacjaFrmTest : public ServiceFormsTest {};

TEST_F(AktualizacjaFrmTest, ShowsBothVersionsTheChangesAndTheSettingNegated) {
    TAktualizacjaFrm window(desktop);
    window.Pokaz(Update("https://www.subvane.example/pobierz", "- szybciej\n- ładniej"));
    EXPECT_TRUE(window.isVisible());
    // The design's 450×300, or more for what it shows (here the test program's long name).
    EXPECT_GE(window.width(), 450);
    EXPECT_GE(window.height(), 300);
    for (const QLabel* label : window.findChildren<QLabel*>())
        EXPECT_GE(label->width(), label->minimumSizeHint().width()) << label->text().toStdString();
    EXPECT_EQ(window.windowTitle().toStdString(), "Aktualizacja");
    const QString shown = Shown(window);
    EXPECT_TRUE(shown.contains(QStringLiteral("1.0.0 (build 0)"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("2.0.1 (build 3)")));
    EXPECT_EQ(window.findChild<QPlainTextEdit*>()->toPlainText().toStdString(), "- szybciej\n- ładniej");
    EXPECT_FALSE(window.CheckBox1->isChecked()); // automatyczne_aktualizacje is on by default

    window.CheckBox1->click();
    EXPECT_FALSE(Setting(ustawienia::automatyczne_aktualizacje));
    window.CheckBox1->click();
    EXPECT_TRUE(Setting(ustawienia::automatyczne_aktualizacje));

    window.Label6->clicked();
    ASSERT_EQ(desktop.urls, std::vector<std::string>{"https://www.subvane.example/pobierz"});

    window.Highlight(true);
    EXPECT_EQ(window.Label5->palette().color(QPalette::WindowText), QColor(255, 153, 0));
    window.Highlight(false);
    EXPECT_EQ(window.Label7->palette().color(QPalette::WindowText), QColor(82, 109, 138));

    // A later record replaces the shown one; an empty change list leaves the box empty, and an address
    // that is no web page is not opened.
    SetSetting(ustawienia::automatyczne_aktualizacje, false);
    window.hide();
    window.Pokaz(Update("file:///etc/passwd", ""));
    EXPECT_TRUE(window.CheckBox1->isChecked());
    EXPECT_EQ(window.findChild<QPlainTextEdit*>()->toPlainText().toStdString(), "");
    window.Label5->clicked();
    EXPECT_EQ(desktop.urls.size(), 1u);
}

TEST_F(AktualizacjaFrmTest, TheManualCheckShowsTheWindowOrSaysTheVersionIsCurrent) {
    TAktualizacjaFrm window(desktop);
    auto check = [&] {
        std::optional<bool> answered;
        auto c = QObject::connect(&window, &TAktualizacjaFrm::CheckFinished, [&](bool a) { answered = a; });
        NoMessageYet();
        SetNextMessageAnswer(TMessageAnswer::Ok);
        window.SprawdzAktualizacje();
        EXPECT_TRUE(test::WaitFor([&] { return answered.has_value(); }));
        QObject::disconnect(c);
        return answered.value_or(false);
    };
    EXPECT_TRUE(check()); // the devserver's newest version is this one
    EXPECT_EQ(LastMessageText(), "Posiadasz aktualną wersję Subvane");
    EXPECT_FALSE(window.isVisible());

    // Switched off for downloads, the menu's check still shows a newer version.
    SetSetting(ustawienia::automatyczne_aktualizacje, false);
    test::TDevServerProcess newer({"--newest-version", "9.1.0.0"});
    SetSetting(ustawienia::adres_api, newer.Url(""));
    EXPECT_TRUE(check());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.UpdateInfo()->newest_version_nr, "9.1.0 (build 0)");
    EXPECT_EQ(LastMessageText(), "-");
    window.hide();

    // No service: nothing at all.
    SetSetting(ustawienia::adres_api, std::string("http://127.0.0.1:1"));
    EXPECT_FALSE(check());
    EXPECT_EQ(LastMessageText(), "-");
    EXPECT_FALSE(window.isVisible());

    // Update information that cannot be read is no verdict either, never "the version is current".
    test::TDevServerProcess broken({"--newest-version", "nie.jest.wersja"});
    SetSetting(ustawienia::adres_api, broken.Url(""));
    EXPECT_FALSE(check());
    EXPECT_EQ(LastMessageText(), "-");
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace subvane::forms
