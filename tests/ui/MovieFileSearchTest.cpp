#include "ui/MovieFileSearch.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

TEST(MovieFileSearch, VideosWithSubtitlesBesideThemAreSkippedUnlessAllAreWanted) {
    test::TempDir dir;
    for (const char* name :
         {"a.avi", "a.srt", "b.mkv", "c.avi", "c.dat", "d.AVI", "e.avi", "e.pl.SRT", "f.mkv", "f.de.srt"})
        test::WriteFile(dir / name, "x");
    const struct {
        const char* video;
        bool byDefault;
    } cases[] = {{"a.avi", false}, {"b.mkv", true},  {"c.avi", false},
                 {"d.AVI", true},  {"e.avi", false}, {"f.mkv", true}};
    TSubtitlesBeside beside;
    for (const auto& c : cases) {
        EXPECT_EQ(FilmDoPobrania((dir / c.video).string(), false, beside), c.byDefault) << c.video;
        EXPECT_TRUE(FilmDoPobrania((dir / c.video).string(), true, beside)) << c.video;
    }
}

} // namespace
} // namespace subvane
