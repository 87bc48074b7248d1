#include "ui/MovieFileSearch.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

TEST(MovieFileSearch, VideosWithSubtitlesBesideThemAreSkippedUnlessAllAreWanted) {
    test::TempDir dir;
    for (const char* name : {"a.avi", "a.srt", "b.mkv", "c.avi", "c.dat", "d.AVI", "e.avi", "e.pl.SRT",
                             "f.mkv", "f.de.srt", "film.AVI", "film.SRT", "g.mkv", "g.TXT"})
        test::WriteFile(dir / name, "x");
    const struct {
        const char* video;
        bool byDefault;
    } cases[] = {{"a.avi", false}, {"b.mkv", true}, {"c.avi", false},    {"d.AVI", true},
                 {"e.avi", false}, {"f.mkv", true}, {"film.AVI", false}, {"g.mkv", false}}; // any case
    TSubtitlesBeside beside;
    for (const auto& c : cases) {
        EXPECT_EQ(FilmDoPobrania((dir / c.video).string(), false, beside), c.byDefault) << c.video;
        EXPECT_TRUE(FilmDoPobrania((dir / c.video).string(), true, beside)) << c.video;
    }
}

TEST(MovieFileSearch, AStopEndsTheScanAtTheNextFolderOrFile) {
    test::TempDir dir;
    for (const char* folder : {"1", "2", "3"}) {
        std::filesystem::create_directories(dir / folder);
        test::WriteFile(dir / folder / "a.avi", "x");
        test::WriteFile(dir / folder / "b.avi", "x");
    }
    std::vector<std::string> found, entered;
    SzukajFilmow(
        dir.path().string(), false, [&](const std::string& video) { found.push_back(video); },
        [&] { return !found.empty(); }, [&](const std::string& folder) { entered.push_back(folder); });
    EXPECT_EQ(found, std::vector<std::string>{(dir / "1" / "a.avi").string()});
    EXPECT_EQ(entered, (std::vector<std::string>{dir.path().string(), (dir / "1").string()}));
}

} // namespace
} // namespace subvane
