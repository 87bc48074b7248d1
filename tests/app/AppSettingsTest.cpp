/*
 * Tests the app settings stored in INI files opened in a fresh temporary directory for each test:
 * counting starts and keeping the first start's day, per-advice keys, and the watched-folder list.
 */
#include "app/AppSettings.h"

#include "settings/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

class AppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { OpenSettingsFiles(dir.path()); }
    test::TempDir dir;
};

TEST_F(AppSettingsTest, StartsAreCountedAndTheFirstStartsDayKept) {
    // The first call returns 0 and records today's day number. Once that day is moved back to
    // 40000, the next call returns 1, raises the count to 2, and leaves the stored day unchanged.
    EXPECT_EQ(PoliczUruchomienie(), 0);
    const int today = Setting(ustawienia::PierwszeUruchomienie);
    EXPECT_GT(today, 40000);
    SetSetting(ustawienia::PierwszeUruchomienie, 40000);
    EXPECT_EQ(PoliczUruchomienie(), 1);
    EXPECT_EQ(Setting(ustawienia::uruchomien), 2);
    EXPECT_EQ(Setting(ustawienia::PierwszeUruchomienie), 40000);
}

TEST_F(AppSettingsTest, AdviceKeys) {
    SetPoradaWyswietlen(3, 2);
    SetPoradaOtwarta(3, true);
    EXPECT_EQ(PoradaWyswietlen(3), 2);
    EXPECT_TRUE(PoradaOtwarta(3));
    EXPECT_FALSE(PoradaOtwarta(4));
    // Keys appear in the order written, the view count before the open flag. An advice never
    // written reads as not open.
    EXPECT_EQ(SettingsInifile().ReadSection("Porady"),
              (std::vector<std::string>{"Porada3Wyswietlen", "Porada3"}));
}

TEST_F(AppSettingsTest, WatchedFoldersAreNumberedFromOneAndEndAtTheFirstGap) {
    EXPECT_TRUE(ObserwowaneKatalogi().empty());
    SettingsInifile().WriteString("obserwowane", "katalog1", "/filmy");
    SettingsInifile().WriteString("obserwowane", "katalog2", "/seriale");
    SettingsInifile().WriteString("obserwowane", "jezyk2", "1");
    SettingsInifile().WriteString("obserwowane", "katalog4", "/za luką");
    SettingsInifile().WriteString("obserwowane", "jezyk1", "7"); // anything but English is Polish
    // Reading stops at the missing katalog3, so katalog4 is never listed. jezyk1 = "7" reads as 0,
    // and jezyk2 = "1" reads as 1.
    EXPECT_EQ(ObserwowaneKatalogi(), (std::vector<TObserwowanyKatalog>{{"/filmy", 0}, {"/seriale", 1}}));

    // Saving a shorter list renumbers from 1 and removes the now-unused katalog2 and jezyk2 keys.
    ZapiszObserwowaneKatalogi({{"/seriale", 1}});
    EXPECT_EQ(ObserwowaneKatalogi(), (std::vector<TObserwowanyKatalog>{{"/seriale", 1}}));
    EXPECT_FALSE(SettingsInifile().ValueExists("obserwowane", "katalog2"));
    EXPECT_FALSE(SettingsInifile().ValueExists("obserwowane", "jezyk2"));
}

} // namespace
} // namespace subvane
