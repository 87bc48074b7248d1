#include "settings/Settings.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace subvane {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { OpenSettingsFiles(dir.path()); }
    void TearDown() override { KeepUnsavedSettings({}); }
    test::TempDir dir;
};

TEST_F(SettingsTest, MissingFileGivesEveryDefault) {
    using namespace ustawienia;
    EXPECT_EQ(Setting(jezyk), 0);
    EXPECT_EQ(Setting(rozszerzenieSRT), "srt");
    EXPECT_EQ(Setting(rozszerzenieMicroDVD), "txt");
    EXPECT_TRUE(Setting(kolejka));
    EXPECT_FALSE(Setting(nadpisuj_plik));
    EXPECT_EQ(Setting(nazwa_pliku_klikniecie), 1);
    EXPECT_EQ(Setting(skorkaV2), "primary");
    EXPECT_EQ(Setting(adres_api), "http://127.0.0.1:8731");
    EXPECT_EQ(Setting(maska_hasla), 90);
    EXPECT_EQ(AnsiCodePage(), "windows-1250");
    EXPECT_FALSE(std::filesystem::exists(dir / "ustawienia.ini"));
}

TEST_F(SettingsTest, StoredValuesAndTheirOddForms) {
    test::WriteFile(dir / "ustawienia.ini", "[opcje]\njezyk=2\nkolejka=abc\nnadpisuj_plik=5\n");
    EXPECT_EQ(Setting(ustawienia::jezyk), 2);        // not 1, so downloads ask for Polish
    EXPECT_TRUE(Setting(ustawienia::kolejka));       // unparsable: the default
    EXPECT_TRUE(Setting(ustawienia::nadpisuj_plik)); // any integer but 0
}

TEST_F(SettingsTest, QueueFileIsSeparate) {
    KolejkaInifile().WriteString(kKolejkaSection, "0123456789abcdef0123456789abcdef", "/filmy/a.avi");
    KolejkaInifile().Flush(); // the queue's writes reach the disk in the background
    EXPECT_EQ(test::ReadFile(dir / "kolejka.ini"),
              "[kolejka]\n0123456789abcdef0123456789abcdef=/filmy/a.avi\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "ustawienia.ini"));
}

TEST_F(SettingsTest, AFolderThatCannotBeWrittenKeepsTheValuesForTheRunAndIsReportedOnce) {
    test::WriteFile(dir / "plik", "a file where the folder should be");
    OpenSettingsFiles(dir / "plik" / "Subvane");
    std::vector<std::string> reports;
    KeepUnsavedSettings([&](const std::string& folder, const std::string& reason) {
        reports.push_back(folder + " | " + reason);
    });
    SetSetting(ustawienia::jezyk, 1);
    KolejkaInifile().WriteString(kKolejkaSection, "0123456789abcdef0123456789abcdef", "/filmy/a.avi");
    SetSetting(ustawienia::skorkaV2, std::string("ciemny"));
    EXPECT_EQ(Setting(ustawienia::jezyk), 1);
    EXPECT_EQ(Setting(ustawienia::skorkaV2), "ciemny");
    EXPECT_EQ(KolejkaInifile().ReadSection(kKolejkaSection).size(), 1u);
    EXPECT_TRUE(SettingsUnsaved());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].starts_with((dir / "plik" / "Subvane").string() + " | ")) << reports[0];

    KeepUnsavedSettings({});
    EXPECT_THROW(SetSetting(ustawienia::jezyk, 0), std::runtime_error);
}

} // namespace
} // namespace subvane
