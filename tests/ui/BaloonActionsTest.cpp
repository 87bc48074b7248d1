#include "ui/BaloonActions.h"

#include "settings/Settings.h"
#include "subtitles/svNapisy.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace subvane {
namespace {
namespace fs = std::filesystem;

std::vector<std::string> Steps(std::string caption, int step, double videoFps, int count) {
    std::vector<std::string> seen;
    for (int i = 0; i < count; ++i)
        seen.push_back(caption = NastepnyFPS(caption, step, videoFps, ','));
    return seen;
}

TEST(ZmienFPS, CyclesThroughTheCandidatesWithTheVideosOwnRate) {
    EXPECT_EQ(Steps("23,976", -1, 25, 6),
              (std::vector<std::string>{"24,000", "25,000", "29,970", "30,000", "23,000", "23,976"}));
    EXPECT_EQ(Steps("23.976", +1, 25, 2), (std::vector<std::string>{"23,000", "30,000"}));
    // a rate of its own is the seventh candidate
    EXPECT_EQ(Steps("29,970", -1, 15, 3), (std::vector<std::string>{"30,000", "15,000", "23,000"}));
    // a caption that is no candidate gives 24 either way
    EXPECT_EQ(NastepnyFPS("12,500", -1, 25, ','), "24,000");
    EXPECT_EQ(NastepnyFPS("12.500", +1, 25, '.'), "24.000");
    // an unknown video rate offers no 0.000
    EXPECT_EQ(NastepnyFPS("30,000", -1, 0, ','), "23,000");
}

class ZmienFormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        OpenSettingsFiles(dir.path());
        napisy.LoadFromBytes("\xEF\xBB\xBF[10][20]Pierwszy\r\n[30][40]Drugi\r\n");
        napisy.KodowanieNapisow = TKodowanieNapisow::UTF8;
        napisy.SetTypNapisowNew(tnSRT);
        plik = napisy.SaveToFile((dir / "film").string(), false).string();
    }
    test::TempDir dir;
    TNapisy napisy{25};
    std::string plik;
};

TEST_F(ZmienFormatTest, ReplacesTheFileItWroteAndKeepsAnothersAsANumberedCopy) {
    ASSERT_EQ(plik, (dir / "film.srt").string());
    test::WriteFile(dir / "film.txt", "cudze napisy");
    ZmienFormat(napisy, plik, +1, 3); // SRT → TMPlayer (txt)
    EXPECT_EQ(napisy.format_napisow_new(), "TMPlayer");
    EXPECT_EQ(plik, (dir / "film.txt").string());
    EXPECT_FALSE(fs::exists(dir / "film.srt"));
    EXPECT_EQ(test::ReadFile(dir / "film (2).txt"), "cudze napisy");
    EXPECT_NE(test::ReadFile(dir / "film.txt").find("Pierwszy"), std::string::npos);

    ZmienFormat(napisy, plik, +1, 3); // TMPlayer → MicroDVD, the same extension: written over its own file
    EXPECT_EQ(napisy.format_napisow_new(), "MicroDVD");
    EXPECT_EQ(plik, (dir / "film.txt").string());
    EXPECT_FALSE(fs::exists(dir / "film (3).txt"));
    EXPECT_EQ(test::ReadFile(dir / "film (2).txt"), "cudze napisy");
    EXPECT_NE(test::ReadFile(dir / "film.txt").find("}Pierwszy"), std::string::npos);

    ZmienFormat(napisy, plik, -1, 1); // back, in UTF-16 little-endian
    EXPECT_EQ(napisy.format_napisow_new(), "TMPlayer");
    EXPECT_EQ(test::ReadFile(dir / "film.txt").substr(0, 2), "\xFF\xFE");
}

TEST_F(ZmienFormatTest, AFailedSaveLeavesFormatAndFilesAsTheyWere) {
    fs::create_directory(dir / "gone");
    plik = napisy.SaveToFile((dir / "gone" / "film").string(), false).string();
    fs::remove_all(dir / "gone"); // the folder went away: nothing can be written
    EXPECT_THROW(ZmienFormat(napisy, plik, +1, 3), std::runtime_error);
    EXPECT_EQ(napisy.format_napisow_new(), "SRT");
    EXPECT_EQ(plik, (dir / "gone" / "film.srt").string());
}

TEST(BaloonLinks, MissingLinkQuestionNamesTheSite) {
    EXPECT_EQ(PytanieOBrakujacyLink(ls_imdb),
              "Żaden z użytkowników Subvane nie dodał jeszcze linku prowadzącego do opisu filmu w serwisie "
              "imdb.com\r\n\r\nCzy chcesz go dodać teraz?\r\n\r\n*dodanie linku premiowane jest punktami w "
              "rankingu Subvane.");
    EXPECT_EQ(SerwisIkony(TSkinSite::Stopklatka), ls_stopklatka);
    EXPECT_EQ(SerwisIkony(TSkinSite::WP), ls_wp);
}

} // namespace
} // namespace subvane
