/*
 * Checks how a game's download address is built from a server address and a game, how a name is
 * percent-encoded, and how byte counts are turned into the progress line shown during a download.
 */
#include "gamedownloader/Game.h"

#include "gamedownloader/StatusTexts.h"

#include <gtest/gtest.h>

namespace subvane::gamedownloader {
namespace {

TEST(GameUrl, NamesTheGameInTheServersEncoding) {
    EXPECT_EQ(GameUrl("http://127.0.0.1:8731", kGame1),
              "http://127.0.0.1:8731/install-bonus/get.php?gamename=Odlotowa%20Farma");
    // A trailing slash on the server address is not doubled before the fixed path.
    EXPECT_EQ(GameUrl("https://gry.example/", kGame2),
              "https://gry.example/install-bonus/get.php?gamename=Cradle%20of%20Rome");

    // Letters, digits and the punctuation in the first row pass through unchanged, a space becomes
    // %20 rather than a plus sign, and text outside ASCII is encoded one UTF-8 byte at a time.
    struct Case {
        const char* name;
        const char* encoded;
    } cases[] = {
        {"AZaz09&-./:;=?_", "AZaz09&-./:;=?_"}, // kept as they are
        {"a b+c%d#e~f", "a%20b%2Bc%25d%23e%7Ef"},
        {"Żółw\t\"x\"", "%C5%BB%C3%B3%C5%82w%09%22x%22"}, // every byte of UTF-8, two uppercase digits
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeGameName(c.name), c.encoded) << c.name;
}

// Kilobytes are 1024 bytes, and exact halves go to the even neighbour: 512 (0.5) gives 0, 1536
// (1.5) gives 2, 2560 (2.5) gives 2, 3584 (3.5) gives 4; the last case, 5 GiB, needs the 64-bit
// input.
TEST(StatusTexts, ProgressRoundsHalvesToEven) {
    struct Case {
        std::int64_t bytes, kb;
    } cases[] = {{0, 0},
                 {511, 0},
                 {512, 0},
                 {513, 1},
                 {1024, 1},
                 {1536, 2},
                 {2560, 2},
                 {2561, 3},
                 {3584, 4},
                 {262144, 256},
                 {std::int64_t{5} << 30, 5 << 20}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundedKB(c.bytes), c.kb) << c.bytes;

    EXPECT_EQ(ProgressText(1536, 262144), "Trwa pobieranie - pobrano 2 KB z 256 KB");
    EXPECT_EQ(ProgressText(262144, 262144), "Trwa pobieranie - pobrano 256 KB z 256 KB");
    // With a total of zero the "z … KB" part is left out.
    EXPECT_EQ(ProgressText(2560, 0), "Trwa pobieranie - pobrano 2 KB"); // the server gave no size
}

} // namespace
} // namespace subvane::gamedownloader
