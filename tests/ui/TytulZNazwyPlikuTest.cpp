#include "ui/TytulZNazwyPliku.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

TEST(TytulZNazwyPliku, GuessesKindYearAndTitleFromTheFileName) {
    const struct {
        const char* nazwa;
        bool serial;
        const char* rok;
        const char* tytul;
    } cases[] = {
        // the lazy episode marker leaves the episode's last digit
        {"Lost.S02E05.720p.HDTV.x264.mkv", true, "", "Lost 5"},
        {"Dexter.3x07.PL.avi", true, "", "Dexter 7"},
        {"Show.s1.e2.avi", true, "", "Show"},
        {"Avatar [2009] (PL) DVDRip.avi", false, "2009", "Avatar"},
        {"The.Messenger.2009.LIMITED.DVDRip.XviD.avi", false, "2009", "Messenger LIMITED"},
        // years before 2000 stay in the title
        {"Pulp.Fiction.1994.DVDRip.avi", false, "1994", "Pulp Fiction 1994"},
        {"The.Matrix.1999.avi", false, "1999", "Matrix 1999"},
        {"Film.1900.avi", false, "1900", "Film 1900"},
        {"Film.2029.avi", false, "2029", "Film"},
        {"Film.1899.avi", false, "", "Film 1899"},
        {"Film.2030.avi", false, "", "Film 2030"},
        {"Film.19999.avi", false, "", "Film 19999"}, // a year must not run on into digits
        {"Movie.2010.1080p.BluRay.x264-GRP.mkv", false, "2010", "Movie GRP"},
        {"[Grupa] Serial - 01 [720p].mkv", false, "", "Serial 01"},
        {"Żółw_na_zakręcie_2010_PL.mkv", false, "2010", "Żółw na zakręcie"},
        {"Źródło.ŚWIATŁA.dvdscr.rmvb", false, "", "Źródło ŚWIATŁA"},
        {"DVDRip.XviD.avi", false, "", ""},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nazwa);
        EXPECT_EQ(NazwaSerialu(c.nazwa), c.serial);
        EXPECT_EQ(RokZNazwyPliku(c.nazwa), c.rok);
        EXPECT_EQ(tytul_z_nazwy_pliku(c.nazwa), c.tytul);
    }
}

TEST(TytulZNazwyPliku, DropsEveryListedReleaseWordInAnyLetterCase) {
    for (const char* slowo :
         {"x264",   "AAC",   "pl",      "360p",  "h264",        "plfan",   "tvrip", "1080i",  "DVDSCR",
          "divx",   "imbt",  "cd",      "lol",   "osloskop",    "eng",     "cam",   "ffndvd", "hdtvrip",
          "ts",     "hdrip", "brip",    "bbrip", "BDRip",       "topaz",   "avi",   "mp4",    "dsrip",
          "WEBRip", "3gp",   "ws",      "dsr",   "torrent",     "osiolek", "hq",    "norar",  "www",
          "mp3",    "ac3",   "klaxxon", "dvd",   "sharereactor"}) {
        SCOPED_TRACE(slowo);
        EXPECT_EQ(tytul_z_nazwy_pliku(std::string("Tytuł.") + slowo + ".Dalej.mkv"), "Tytuł Dalej");
    }
    // Only whole words go: a word inside another stays.
    EXPECT_EQ(tytul_z_nazwy_pliku("Theory.Plan.avi"), "Theory Plan");
}

TEST(TytulZNazwyPliku, ANameThatIsNoValidUtf8GivesAGuessWithoutFailing) {
    EXPECT_NO_THROW(tytul_z_nazwy_pliku("Film\xff\xfe.2010.avi"));
    EXPECT_NO_THROW(NazwaSerialu("\xc4"));
}

} // namespace
} // namespace subvane
