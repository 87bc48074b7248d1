#include "platform/CodePage.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

const std::string kPolishUtf8 = "Zażółć gęślą jaźń ŻÓŁW";
const std::string kPolish1250 = "Za\xbf\xf3\xb3\xe6 g\xea\x9cl\xb9 ja\x9f\xf1 \xaf\xd3\xa3W";

TEST(CodePage, RoundTripsPolishThroughWindows1250) {
    EXPECT_EQ(FromUtf8(kPolishUtf8, "windows-1250"), kPolish1250);
    EXPECT_EQ(ToUtf8(kPolish1250, "windows-1250"), kPolishUtf8);
}

TEST(CodePage, CharactersTheCodePageLacksBecomeQuestionMarks) {
    EXPECT_EQ(FromUtf8("a€b日本c😀", "ISO-8859-2"), "a?b??c?");
    EXPECT_EQ(FromUtf8("x\xff"
                       "y",
                       "windows-1250"),
              "x?y"); // ill-formed UTF-8 input
}

TEST(CodePage, InvalidBytesBecomeReplacementCharacters) {
    EXPECT_EQ(ToUtf8("a\xff"
                     "b",
                     "UTF-8"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(ToUtf8(std::string("a\0b", 3), "UTF-16LE"), "a\xEF\xBF\xBD"); // odd length
}

TEST(CodePage, UnknownEncodingIsAnError) {
    EXPECT_THROW(ToUtf8("a", "no-such-code-page"), std::invalid_argument);
    EXPECT_THROW(FromUtf8("a", "no-such-code-page"), std::invalid_argument);
}

TEST(CodePage, Utf8ValidityAndUtf16Length) {
    EXPECT_TRUE(IsValidUtf8(kPolishUtf8));
    EXPECT_FALSE(IsValidUtf8(kPolish1250));
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));     // overlong
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80")); // surrogate
    EXPECT_FALSE(IsValidUtf8("\xE2\x82"));     // cut short
    EXPECT_EQ(Utf16Length("abc"), 3u);
    EXPECT_EQ(Utf16Length("żółw"), 4u);
    EXPECT_EQ(Utf16Length("a😀"), 3u); // a surrogate pair
}

} // namespace
} // namespace subvane
