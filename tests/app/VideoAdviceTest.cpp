#include "app/VideoAdvice.h"

#include "app/AppSettings.h"
#include "settings/Settings.h"
#include "support/RecordingDesktop.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

TEST(VideoAdvice, OpensThePageForTheUserAndMarksItOpened) {
    test::TempDir dir;
    OpenSettingsFiles(dir.path());
    SetSetting(ustawienia::adres_www, std::string("https://www.subvane.example"));
    test::RecordingDesktop desktop;

    ShowVideoAdvice(desktop, AdviceSkins);
    SetSetting(ustawienia::nick, std::string("Ala & Ola"));
    ShowVideoAdvice(desktop, AdviceDlSubs);

    EXPECT_EQ(desktop.urls, (std::vector<std::string>{
                                "https://www.subvane.example/porady/?advice=7&username=",
                                "https://www.subvane.example/porady/?advice=4&username=Ala%20%26%20Ola"}));
    EXPECT_TRUE(PoradaOtwarta(AdviceSkins));
    EXPECT_TRUE(PoradaOtwarta(AdviceDlSubs));
    EXPECT_FALSE(PoradaOtwarta(AdviceRank));
}

} // namespace
} // namespace subvane
