#include "ui/MovieFileSearch.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

TEST(MovieFileSearch, VideosWithSubtitlesBesideThemAreSkippedUnlessAllAreWanted) {
    test::TempDir dir;
    for (const char* name : {"a.avi", "a.srt", "b.mkv", "c.avi", "c.dat", "d.AVI"})
        test::WriteFile(dir / name, "x");
    const struct {
        const char* video;
        bool byDefault;
    } cases[] = {{"a.avi", false}, {"b.mkv", true}, {"c.avi", false}, {"d.AVI", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(FilmDoPobrania((dir / c.video).string(), false), c.byDefault) << c.video;
        EXPECT_TRUE(FilmDoPobrania((dir / c.video).string(), true)) << c.video;
    }
}

} // namespace
} // namespace subvane
