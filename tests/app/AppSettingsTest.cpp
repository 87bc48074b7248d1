#include "app/AppSettings.h"

#include "settings/Settings.h"
#include "subtitles/md5.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

class AppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { OpenSettingsFiles(dir.path()); }
    test::TempDir dir;
};

TEST_F(AppSettingsTest, LoggingOutLeavesEmptyKeys) {
    SetSetting(ustawienia::nick, std::string("ala"));
    EXPECT_FALSE(UstawionyLogin_i_Haslo());
    SetSetting(ustawienia::pass, std::string("x1"));
    EXPECT_TRUE(UstawionyLogin_i_Haslo());
    SetSetting(ustawienia::nick, std::string());
    SetSetting(ustawienia::pass, std::string());
    EXPECT_FALSE(UstawionyLogin_i_Haslo());
    EXPECT_EQ(test::ReadFile(dir / "ustawienia.ini"), "[user]\nnick=\npass=\n");
}

TEST_F(AppSettingsTest, MessageAndAdviceKeys) {
    EXPECT_FALSE(MsgShown("http://Example.org/Wiadomosc", false));
    EXPECT_TRUE(MsgShown("http://Example.org/Wiadomosc", true));
    SetMsgShown("http://Example.org/Wiadomosc", true);
    // The key is the MD5 of the lower-cased address.
    const std::string key = MD5DigestToHex(MD5OfBytes("http://example.org/wiadomosc"));
    EXPECT_EQ(SettingsInifile().ReadSection("msg"), std::vector<std::string>{key});
    EXPECT_TRUE(MsgShown("http://example.org/wiadomosc", false));
    SetPoradaWyswietlen(3, 2);
    SetPoradaOtwarta(3, true);
    EXPECT_EQ(PoradaWyswietlen(3), 2);
    EXPECT_TRUE(PoradaOtwarta(3));
    EXPECT_FALSE(PoradaOtwarta(4));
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
    EXPECT_EQ(ObserwowaneKatalogi(), (std::vector<TObserwowanyKatalog>{{"/filmy", 0}, {"/seriale", 1}}));

    ZapiszObserwowaneKatalogi({{"/seriale", 1}});
    EXPECT_EQ(ObserwowaneKatalogi(), (std::vector<TObserwowanyKatalog>{{"/seriale", 1}}));
    EXPECT_FALSE(SettingsInifile().ValueExists("obserwowane", "katalog2"));
    EXPECT_FALSE(SettingsInifile().ValueExists("obserwowane", "jezyk2"));
}

} // namespace
} // namespace subvane
