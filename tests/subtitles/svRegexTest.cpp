// The regular-expression wrapper where PCRE2 itself can fail: running out of memory while it is made.
#include "subtitles/svRegex.h"

#include <gtest/gtest.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <dlfcn.h>
#include <new>
#include <pcre2.h>

namespace {

bool gNoMatchContext = false; // the next match contexts cannot be made, as when memory runs out

} // namespace

// Stands in for PCRE2's own function in this test program (the wrapper is linked in statically and
// binds to this definition); it hands over to the library's unless a test asks for a failure.
extern "C" pcre2_match_context_8* pcre2_match_context_create_8(pcre2_general_context_8* general) {
    using Create = pcre2_match_context_8* (*)(pcre2_general_context_8*);
    static const auto library = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pcre2_match_context_create_8"));
    return gNoMatchContext ? nullptr : library(general);
}

namespace subvane {
namespace {

TEST(TRegex, AnObjectThatCannotBeMadeFreesWhatItHadOnce) {
    gNoMatchContext = true;
    // A pattern long enough to live on the heap: freeing it twice would not go unnoticed.
    EXPECT_THROW(TRegex(std::string(200, 'a'), preCaseLess), std::bad_alloc);
    gNoMatchContext = false;
    EXPECT_EQ(TRegex(std::string(200, 'a'), preCaseLess).CountMatches(std::string(400, 'A')), 2u);
}

TEST(TRegex, UnicodeWordBoundariesOnlyWhenAskedFor) {
    // "ę" is a letter to a Unicode boundary, not to PCRE's ASCII one.
    EXPECT_EQ(TRegex("\\b(dupę)\\b", 0).CountMatches("w dupę."), 0u);
    EXPECT_EQ(TRegex("\\b(dupę)\\b", preUcp).CountMatches("w dupę."), 1u);
    EXPECT_EQ(TRegex("\\b(ściera)\\b", 0).CountMatches("prześciera"), 1u);
    EXPECT_EQ(TRegex("\\b(ściera)\\b", preUcp).CountMatches("prześciera"), 0u);
}

} // namespace
} // namespace subvane
