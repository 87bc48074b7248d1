#include "platform/Paths.h"
#include "support/TempDir.h"
#include "ui/SkinFolder.h"
#include "ui/SkinKeys.h"
#include "ui/SkinPictures.h"
#include "ui/SkinRegion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace subvane {
namespace {
namespace fs = std::filesystem;

TEST(SkinColour, HexTextBecomesTheRedLowColour) {
    struct Case {
        const char* text;
        std::uint32_t colour;
    } cases[] = {{"#FFAEC9", 0x00C9AEFF}, {"FFAEC9", 0x00C9AEFF}, {"#000000", 0},    {"#ffffff", 0x00FFFFFF},
                 {"#0000FF", 0x00FF0000}, {"FF", 0x00FF0000},     {"#1", 0x00010000}};
    for (const auto& c : cases)
        EXPECT_EQ(KolorSkorki(c.text), c.colour) << c.text;
    for (const char* bad : {"", "#", "#GG0000", "#FFAEC9A", "red", "#FF AE"})
        EXPECT_THROW(KolorSkorki(bad), std::invalid_argument) << bad;
    try {
        KolorSkorki("zielony");
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("zielony"), std::string::npos);
    }
}

TEST(SkinLabel, OwnPlaceAndCommonDefaultsUnlessTheSkinSetsThem) {
    test::TempDir dir;
    test::WriteFile(dir / "skin_settings.ini",
                    "[znalazl]\nczasF_left=7\nczasF_bold=1\nczasF_kolor=#102030\n");
    TProfileFile ini(dir / "skin_settings.ini");
    TLabelStyle czas = ReadLabel(ini, skorka::czasF);
    EXPECT_EQ(czas.left, 7);
    EXPECT_EQ(czas.top, 126);
    EXPECT_EQ(czas.width, 77);
    EXPECT_TRUE(czas.bold);
    EXPECT_EQ(czas.kolor, "#102030");
    TLabelStyle rozmiar = ReadLabel(ini, skorka::rozmiarF);
    EXPECT_EQ(rozmiar.height, 16);
    EXPECT_EQ(rozmiar.fontname, "verdana");
    EXPECT_EQ(rozmiar.fontsize, 10);
    EXPECT_EQ(rozmiar.align, 1);
    EXPECT_TRUE(rozmiar.show);
    EXPECT_FALSE(rozmiar.autosize);
}

TEST(SkinPictureFiles, EveryFieldHasItsOwnFile) {
    std::set<std::string> files;
    for (int i = 0; i < kSkinPictureCount; ++i)
        files.insert(SkinPictureFile(i));
    EXPECT_EQ(files.size(), std::size_t(kSkinPictureCount));
    EXPECT_EQ(SkinPictureFile(skorka::report_subs2), "report_subs_over.png");
    EXPECT_EQ(SkinPictureFile(SiteIcon(TSkinSite::IMDB, TIconState::Gray)), "IconIMDBGray.png");
    EXPECT_EQ(SkinPictureFile(SiteIcon(TSkinSite::Stopklatka, TIconState::Color_Pressed)),
              "IconStopklatkaColor_pressed.png");
    EXPECT_EQ(SkinPictureFile(SiteIcon(TSkinSite::SV, TIconState::Color_Over)), "IconSVColor_Over.png");
    EXPECT_EQ(SkinPictureFile(BarFull(4)), "bar_full_level4.png");
    EXPECT_EQ(SkinPictureFile(kTopBitmap), "top.bmp");
}

// Rows of a bitmap as the window side hands them over: 0xAARRGGBB, '#' kept, '.' transparent.
std::vector<TRegionRect> Region(const std::vector<std::string>& rows) {
    const std::uint32_t pink = 0xFFFFAEC9, kept = 0xFF336699;
    TRegionBuilder builder(static_cast<int>(rows.front().size()), KolorSkorki("#FFAEC9"));
    for (const auto& row : rows) {
        std::vector<std::uint32_t> pixels;
        for (char c : row)
            pixels.push_back(c == '.' ? pink : kept);
        builder.AddRow(pixels.data());
    }
    return builder.Finish();
}

TEST(SkinRegion, CoversExactlyThePixelsNotOfTheTransparentColour) {
    EXPECT_EQ(Region({"####", "####", "####"}), (std::vector<TRegionRect>{{0, 0, 4, 3}}));
    EXPECT_TRUE(Region({"....", "...."}).empty());

    const std::vector<std::string> rounded = {".####.", "######", "######", "##..##", ".####."};
    const auto rects = Region(rounded);
    EXPECT_EQ(rects, (std::vector<TRegionRect>{
                         {1, 0, 5, 1}, {0, 1, 6, 3}, {0, 3, 2, 4}, {4, 3, 6, 4}, {1, 4, 5, 5}}));
    // Every kept pixel in exactly one rectangle, no transparent one in any.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            int hits = 0;
            for (const auto& r : rects)
                hits += x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            EXPECT_EQ(hits, rounded[y][x] == '#' ? 1 : 0) << x << "," << y;
        }
}

TEST(SkinRegion, AlphaByteIsIgnored) {
    TRegionBuilder builder(2, KolorSkorki("#FFAEC9"));
    const std::uint32_t row[] = {0x00FFAEC9, 0x80112233};
    builder.AddRow(row);
    EXPECT_EQ(builder.Finish(), (std::vector<TRegionRect>{{1, 0, 2, 1}}));
}

TEST(SkinRegion, TheTransparentColourBecomesClearAndTheRestOpaque) {
    std::uint32_t row[] = {0xFFFFAEC9, 0x00FFAEC9, 0x80112233, 0xFFFFAEC8};
    KeyOutTransparent(row, 4, KolorSkorki("#FFAEC9"));
    EXPECT_EQ(row[0], 0u);
    EXPECT_EQ(row[1], 0u);
    EXPECT_EQ(row[2], 0xFF112233u);
    EXPECT_EQ(row[3], 0xFFFFAEC8u); // one step off the colour is kept
}

// Skin folders: a user's data folder of the test's own, the program's skins as installed.
class SkinFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_DATA_HOME");
        oldXdg = old ? old : "";
        hadXdg = old != nullptr;
        setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
        user = dir / "subvane/skins";
        fs::create_directories(user);
    }
    void TearDown() override {
        if (hadXdg)
            setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    test::TempDir dir;
    fs::path user;
    std::string oldXdg;
    bool hadXdg = false;
};

TEST_F(SkinFolderTest, UserSkinsComeFirstAndTheListHoldsEachNameOnce) {
    EXPECT_EQ(SkinFolders(), (std::vector<fs::path>{user, ProgramDataFolder() / "skins"}));
    fs::create_directories(user / "moja");
    fs::create_directories(user / "primary");
    test::WriteFile(user / "plik.txt", "not a skin");
    const auto names = ListaSkorek();
    EXPECT_EQ(names, (std::vector<std::string>{"ciemny", "moja", "primary"}));

    TSkinFolder skin;
    EXPECT_TRUE(skin.LoadSkin("primary"));
    EXPECT_EQ(skin.skinPath(), user / "primary"); // the user's copy wins
    EXPECT_TRUE(skin.LoadSkin("ciemny"));
    EXPECT_EQ(skin.skinPath(), ProgramDataFolder() / "skins" / "ciemny");
}

TEST_F(SkinFolderTest, SameNameDoesNothingAndAMissingFolderFailsAfterTheSettingsSwitched) {
    fs::create_directories(user / "a");
    test::WriteFile(user / "a/skin_settings.ini", "[znalazl]\nokno_glowne_szerokosc=300\n");
    TSkinFolder skin;
    EXPECT_TRUE(skin.LoadSkin("a"));
    EXPECT_EQ(Read(skin.SkinInifile(), skorka::okno_glowne_szerokosc), 300);
    EXPECT_FALSE(skin.LoadSkin("a"));
    EXPECT_THROW(skin.LoadSkin("A"), ESkinError); // the comparison is exact: "A" is another skin

    try {
        skin.LoadSkin("brak");
        FAIL() << "no error for a missing skin";
    } catch (const ESkinError& e) {
        EXPECT_STREQ(e.what(), "Skórka \"brak\" nie istnieje!");
    }
    EXPECT_EQ(skin.skinName(), "brak");
    EXPECT_EQ(Read(skin.SkinInifile(), skorka::okno_glowne_szerokosc), 480);
}

TEST_F(SkinFolderTest, NamesThatLeaveTheSkinFoldersAreRefusedBeforeAnythingSwitches) {
    fs::create_directories(user / "a");
    fs::create_directories(dir / "outside");
    TSkinFolder skin;
    skin.LoadSkin("a");
    for (const char* name : {"../../outside", "a/..", "..", ".", "", "x/y", "a..b"}) {
        EXPECT_FALSE(SkinNameAllowed(name)) << name;
        EXPECT_THROW(skin.LoadSkin(name), ESkinError) << name;
        EXPECT_EQ(skin.skinName(), "a");
    }
    EXPECT_TRUE(SkinNameAllowed("moja skórka-2"));
}

// A settings file that is a FIFO would block its reader for good: such a skin is refused, unread.
TEST_F(SkinFolderTest, ASettingsFileThatIsNoRegularFileIsNotRead) {
    fs::create_directories(user / "a");
    fs::create_directories(user / "fifo");
    ASSERT_EQ(::mkfifo((user / "fifo/skin_settings.ini").c_str(), 0600), 0);
    TSkinFolder skin;
    skin.LoadSkin("a");
    EXPECT_THROW(skin.LoadSkin("fifo"), std::runtime_error);
    EXPECT_EQ(skin.skinName(), "a");
    EXPECT_EQ(SkinInfo("fifo").nazwa, "");
}

TEST_F(SkinFolderTest, CommittedSkinsHoldEveryPicture) {
    for (const char* name : {"primary", "ciemny"}) {
        const fs::path folder = ProgramDataFolder() / "skins" / name;
        for (int i = 0; i < kSkinPictureCount; ++i)
            EXPECT_TRUE(fs::is_regular_file(folder / SkinPictureFile(i)))
                << name << "/" << SkinPictureFile(i);
        for (const char* file : {"skin_settings.ini", "preview1.png", "preview2.png"})
            EXPECT_TRUE(fs::is_regular_file(folder / file)) << name << "/" << file;
        TProfileFile ini(folder / "skin_settings.ini");
        EXPECT_FALSE(Read(ini, skorka::nazwa).empty()) << name;
    }
}

} // namespace
} // namespace subvane
