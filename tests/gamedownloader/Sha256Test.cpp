/*
 * Checks that the streaming SHA-256 gives the same digest however its input is split, and which
 * settings strings ParseSha256 accepts as a digest.
 */
#include "gamedownloader/Sha256.h"

#include <gtest/gtest.h>

namespace subvane::gamedownloader {
namespace {

// An empty Update in the middle adds nothing, so splitting "abc" three ways still gives the digest
// of the whole.
TEST(Sha256, DigestOfPiecesIsTheDigestOfTheWhole) {
    TSha256 whole;
    whole.Update("abc", 3);
    EXPECT_EQ(whole.HexDigest(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    TSha256 pieces;
    pieces.Update("a", 1);
    pieces.Update("", 0);
    pieces.Update("bc", 2);
    EXPECT_EQ(pieces.HexDigest(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// Parsing trims surrounding whitespace and lowercases; it rejects empty text, 63 or 65 characters,
// a non-hex character and a space inside.
TEST(Sha256, SettingsValuesAreDigestsOnlyWhenWellFormed) {
    const std::string digest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_EQ(ParseSha256(digest), digest);
    EXPECT_EQ(ParseSha256(" BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD\t"), digest);
    for (std::string bad : {std::string(), digest.substr(1), digest + "0", "g" + digest.substr(1),
                            digest.substr(0, 32) + " " + digest.substr(33)})
        EXPECT_EQ(ParseSha256(bad), std::nullopt) << bad;
}

} // namespace
} // namespace subvane::gamedownloader
