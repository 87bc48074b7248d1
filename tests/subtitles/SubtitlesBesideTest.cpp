// Whether a video already has subtitles beside it: the plain and the language-coded names.
#include "subtitles/SubtitlesBeside.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace subvane {
namespace {

TEST(SubtitlesBeside, NamesOfAVideosSubtitles) {
    const struct {
        const char* name;
        bool subtitles;
    } cases[] = {
        {"film.srt", true},     {"film.SRT", true},    {"film.Txt", true},        {"film.dat", true},
        {"film.sbt", true},     {"film.pl.srt", true}, {"film.en.txt", true},     {"film.PL.Srt", true},
        {"film.EN.sub", true},  {"film.avi", false},   {"film.de.srt", false},    {"film.pl", false},
        {"film.pl.avi", false}, {"film..srt", false},  {"film.srt.txt", false},   {"Film.srt", false},
        {"film2.srt", false},   {"film. srt", false},  {"film.pl.en.srt", false}, {"film.srt.part", false},
        {"film", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSubtitlesNameOf(c.name, "film"), c.subtitles) << c.name;

    EXPECT_EQ(WithoutLanguageCode("film.pl"), "film");
    EXPECT_EQ(WithoutLanguageCode("Film.2020.EN"), "Film.2020");
    EXPECT_EQ(WithoutLanguageCode("film.de"), "film.de");
    EXPECT_EQ(WithoutLanguageCode(".pl"), ".pl");
    EXPECT_EQ(SubtitleLanguageCode(0), "pl");
    EXPECT_EQ(SubtitleLanguageCode(1), "en");
}

TEST(SubtitlesBeside, SeesFilesMadeAfterAnEarlierAnswerAboutTheSameFolder) {
    test::TempDir dir;
    test::WriteFile(dir / "a.avi", "a");
    test::WriteFile(dir / "b.avi", "b");
    test::WriteFile(dir / "b.pl.srt", "");
    TSubtitlesBeside beside;
    EXPECT_FALSE(beside.Exist((dir / "a.avi").string()));
    EXPECT_TRUE(beside.Exist((dir / "b.avi").string()));
    // A new file right after the listing, and again once the listing is old enough to be kept.
    test::WriteFile(dir / "a.en.TXT", "");
    EXPECT_TRUE(beside.Exist((dir / "a.avi").string()));
    std::filesystem::remove(dir / "a.en.TXT");
    EXPECT_FALSE(beside.Exist((dir / "a.avi").string()));
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_FALSE(beside.Exist((dir / "a.avi").string()));
    test::WriteFile(dir / "a.srt", "");
    EXPECT_TRUE(beside.Exist((dir / "a.avi").string()));

    EXPECT_FALSE(CzyIstniejaNapisyDlaFilmu((dir / "missing" / "c.avi").string()));
    EXPECT_TRUE(CzyIstniejaNapisyDlaFilmu((dir / "b.avi").string()));
}

} // namespace
} // namespace subvane
