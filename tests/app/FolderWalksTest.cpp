// Walks of watched folders that wait: a rename storm in a large tree merges into one walk per tree.
#include "app/FolderWalks.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

using TWalk = TFolderWalks::TWalk;

TEST(FolderWalks, AWalkCoveredByOneWaitingIsNotAddedAndOneThatCoversWaitingOnesTakesTheirPlace) {
    const struct {
        const char* name;
        std::vector<TWalk> added;
        std::vector<TWalk> taken;
    } cases[] = {
        {"the same folder", {{"/a/b", 0, true}, {"/a/b", 0, true}}, {{"/a/b", 0, true}}},
        {"a folder inside", {{"/a", 0, true}, {"/a/b/c", 0, true}}, {{"/a", 0, true}}},
        {"a folder around", {{"/a/b", 0, true}, {"/a/c", 0, true}, {"/a", 0, true}}, {{"/a", 0, true}}},
        {"a name that only begins alike",
         {{"/a/b", 0, true}, {"/a/bc", 0, true}},
         {{"/a/b", 0, true}, {"/a/bc", 0, true}}},
        {"a listing does not do a watch's work",
         {{"/a", 0, false}, {"/a/b", 0, true}},
         {{"/a", 0, false}, {"/a/b", 0, true}}},
        {"a watch does a listing's work", {{"/a", 0, true}, {"/a", 1, false}}, {{"/a", 0, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFolderWalks walks;
        for (const auto& walk : c.added)
            walks.Add(walk);
        EXPECT_EQ(walks.Take(), c.taken);
        EXPECT_TRUE(walks.Empty());
    }
}

TEST(FolderWalks, AThousandRenamesInATreeCostOneWalk) {
    TFolderWalks walks;
    for (int i = 0; i < 1000; ++i) {
        walks.Add({"/filmy/seriale/sezon " + std::to_string(i % 7), 0, true});
        walks.Add({"/filmy/seriale", 0, true});
    }
    EXPECT_EQ(walks.Take(), (std::vector<TWalk>{{"/filmy/seriale", 0, true}}));
}

} // namespace
} // namespace subvane
