// Advice balloons: offered while they may be, and a click opens the advice of the balloon clicked.
#include "app/forms/VideoAdviceBalloon.h"

#include "app/AppSettings.h"
#include "app/forms/TrayIcon.h"
#include "settings/Settings.h"
#include "support/RecordingDesktop.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace subvane::forms {
namespace {

TEST(VideoAdviceBalloon, AClickOpensTheAdviceOfTheLastBalloonOnly) {
    test::TempDir dir;
    OpenSettingsFiles(dir.path());
    SetSetting(ustawienia::adres_www, std::string("https://www.subvane.example"));
    test::RecordingDesktop desktop;
    TTrayIcon tray;

    tray.MessageClicked(); // no balloon yet: nothing
    ShowVideoAdviceBalloon(tray, desktop, AdviceNotFound);
    EXPECT_EQ(PoradaWyswietlen(AdviceNotFound), 1);
    tray.MessageClicked();
    EXPECT_EQ(desktop.urls,
              (std::vector<std::string>{"https://www.subvane.example/porady/?advice=2&username="}));
    EXPECT_TRUE(PoradaOtwarta(AdviceNotFound));

    ShowVideoAdviceBalloon(tray, desktop, AdviceNotFound); // opened once: never offered again
    EXPECT_EQ(PoradaWyswietlen(AdviceNotFound), 1);

    ShowVideoAdviceBalloon(tray, desktop, AdviceDlSubs);
    tray.ShowMessage(QStringLiteral("Subvane"), QStringLiteral("Pobrano napisy: film.avi"), 10000);
    tray.MessageClicked(); // the newer balloon offered nothing to open
    EXPECT_EQ(desktop.urls.size(), 1u);
    EXPECT_FALSE(PoradaOtwarta(AdviceDlSubs));
}

} // namespace
} // namespace subvane::forms
