#include "app/forms/AboutFrm.h"

#include "platform/forms/LinkLabel.h"
#include "settings/Settings.h"
#include "support/RecordingDesktop.h"
#include "support/TempDir.h"

#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

namespace subvane::forms {
namespace {

TEST(AboutFrm, ShowsTheVersionAndReachesTheService) {
    test::TempDir settings;
    OpenSettingsFiles(settings.path());
    SetSetting(ustawienia::adres_www, std::string("https://www.subvane.example/"));
    test::RecordingDesktop desktop;
    TAboutFrm window(desktop);
    window.Pokaz();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isModal());
    EXPECT_EQ(window.Wersja->text().toStdString(), "Wersja: 1.0.0 (build 0)");
    EXPECT_EQ(window.Strona->text().toStdString(), "www.subvane.example");
    EXPECT_EQ(window.Email->text().toStdString(), "kontakt@subvane.example");

    window.Strona->clicked();
    window.Formularz->clicked();
    EXPECT_EQ(desktop.urls, (std::vector<std::string>{"https://www.subvane.example/",
                                                      "https://www.subvane.example/index.php?dz=6"}));
    window.Email->clicked();
    ASSERT_EQ(desktop.mails.size(), 1u);
    EXPECT_EQ(desktop.mails[0].first, "kontakt@subvane.example");
    EXPECT_EQ(desktop.mails[0].second, "Wiadomość odnośnie Subvane 1.0.0 (build 0)");

    bool asked = false;
    QObject::connect(&window, &TAboutFrm::UpdateCheckRequested, [&] { asked = true; });
    EXPECT_EQ(window.Aktualizacja->toolTip().toStdString(),
              "Kliknij, aby sprawdzić dostępność aktualizacji.");
    window.Aktualizacja->click();
    EXPECT_TRUE(asked);
}

} // namespace
} // namespace subvane::forms
