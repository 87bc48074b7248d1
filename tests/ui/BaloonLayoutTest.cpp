#include "ui/BaloonLayout.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

TEST(BaloonLayout, VulgarityLevelAndBarWidth) {
    struct Case {
        int wulgarnosc, level, width;                                                // on a 165-pixel bar
    } cases[] = {{0, 1, 0},    {24, 1, 40},  {25, 2, 41},  {49, 2, 81}, {50, 3, 82}, // 82.5 rounds to even
                 {74, 3, 122}, {75, 4, 124}, {100, 4, 165}};
    for (const auto& c : cases) {
        EXPECT_EQ(PoziomWulgarnosci(c.wulgarnosc), c.level) << c.wulgarnosc;
        EXPECT_EQ(SzerokoscWulgarnosci(c.wulgarnosc, 165), c.width) << c.wulgarnosc;
    }
}

TEST(BaloonLayout, AverageRatingHasTwoDecimals) {
    EXPECT_DOUBLE_EQ(SredniaOceny(20, 3), 6.67);
    EXPECT_EQ(FormatDecimal(SredniaOceny(20, 3), 2, ','), "6,67");
    EXPECT_EQ(FormatDecimal(SredniaOceny(17, 2), 2, '.'), "8.50");
    EXPECT_DOUBLE_EQ(SredniaOceny(5, 0), 0);
}

TEST(BaloonLayout, RatingLayersInEveryStyle) {
    const TPoint at{15, 200};
    struct Case {
        int styl;
        TRect empty, full;
        bool fullInFront;
    } cases[] = {
        {0, {15, 200, 150, 35}, {15, 200, 100, 35}, true},  // 6.67 of 150 is 100.05
        {1, {15, 200, 50, 35}, {15, 200, 150, 35}, false},  // the empty part covers the left
        {2, {15, 200, 150, 12}, {15, 200, 150, 35}, false}, // 35 - round(23.345)
        {3, {15, 200, 150, 35}, {15, 200, 150, 23}, true},
    };
    for (const auto& c : cases) {
        const TRatingLayout l = UkladOceny(c.styl, at, 150, 35, 6.67);
        EXPECT_TRUE(l.sized);
        EXPECT_EQ(l.empty, c.empty) << c.styl;
        EXPECT_EQ(l.full, c.full) << c.styl;
        EXPECT_EQ(l.fullInFront, c.fullInFront) << c.styl;
        EXPECT_EQ(l.emptyStretched, c.fullInFront) << c.styl; // the layer behind is stretched
        EXPECT_EQ(l.fullStretched, !c.fullInFront) << c.styl;
    }
    EXPECT_FALSE(UkladOceny(4, at, 150, 35, 6.67).sized);
    EXPECT_EQ(UkladOceny(0, at, 150, 35, 10).full.width, 150);
    EXPECT_EQ(UkladOceny(0, at, 150, 35, 0).full.width, 0);
}

TEST(BaloonLayout, PlacementAtTheWorkAreasCornerWithTheStripAboveOrBelow) {
    struct Case {
        TRect workArea;
        bool naGorze;
        TRect balloon, strip, window;
    } cases[] = {
        // panel at the bottom: the work area starts at the screen's corner
        {{0, 0, 1920, 1040}, true, {1440, 800, 480, 240}, {1440, 728, 480, 72}, {1440, 728, 480, 312}},
        {{0, 0, 1920, 1040}, false, {1440, 728, 480, 240}, {1440, 968, 480, 72}, {1440, 728, 480, 312}},
        // panels at the left and at the top move the work area's corner, and the balloon with it
        {{48, 0, 1872, 1080}, true, {1440, 840, 480, 240}, {1440, 768, 480, 72}, {1440, 768, 480, 312}},
        {{0, 32, 1920, 1048}, true, {1440, 840, 480, 240}, {1440, 768, 480, 72}, {1440, 768, 480, 312}},
        // a second screen's work area to the right of the first
        {{1920, 0, 1280, 1024}, true, {2720, 784, 480, 240}, {2720, 712, 480, 72}, {2720, 712, 480, 312}},
    };
    for (const auto& c : cases) {
        const TPlacement p = UstawWymiaryOkienka(c.workArea, 480, 240, 480, 72, c.naGorze);
        EXPECT_EQ(p.balloon, c.balloon);
        EXPECT_EQ(p.strip, c.strip);
        EXPECT_EQ(p.window, c.window);
    }
    const TPlacement small = UstawWymiaryOkienka({0, 0, 800, 600}, 300, 100, 100, 20, true);
    EXPECT_EQ(small.strip, (TRect{500, 440, 468, 60}));   // never smaller than a banner
    EXPECT_EQ(small.window, (TRect{500, 440, 468, 160})); // the window holds the wider strip too
}

TEST(BaloonLayout, CounterGroupBesideOrApartFromTheName) {
    const TCounterInput in{true, {182, 8}, {300, 40}, 22, 30, 5, 300};
    const TCounterLayout beside = UkladLicznika(true, in);
    EXPECT_EQ(beside.leftArrow, (TPoint{182, 40}));
    EXPECT_EQ(beside.counter, (TPoint{209, 40}));
    EXPECT_EQ(beside.rightArrow, (TPoint{244, 40}));
    EXPECT_EQ(beside.name, (TPoint{271, 8}));
    EXPECT_EQ(beside.nameLimit, 300 - (271 - 182)); // arrows, counter and name share the width

    TCounterInput apartIn = in;
    apartIn.przyNazwie = false;
    const TCounterLayout apart = UkladLicznika(true, apartIn);
    EXPECT_EQ(apart.leftArrow, (TPoint{300, 40}));
    EXPECT_EQ(apart.counter, (TPoint{327, 40}));
    EXPECT_EQ(apart.rightArrow, (TPoint{362, 40}));
    EXPECT_EQ(apart.name, (TPoint{182, 8}));
    EXPECT_EQ(apart.nameLimit, 300);

    const TCounterLayout hidden = UkladLicznika(false, in);
    EXPECT_EQ(hidden.name, (TPoint{182, 8}));
    EXPECT_EQ(hidden.nameLimit, 300);
}

// Ten pixels per character (a UTF-8 letter counts once).
int Width(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n * 10;
}

TEST(BaloonLayout, NameShortening) {
    struct Case {
        const char* caption;
        int limit;
        const char* shortened;
    } cases[] = {
        {"ABCDEFGH", 80, "ABCDEFGH"}, // fits
        {"ABCDEFGH", 100, "ABCDEFGH"},
        {"ABCDEFGHIJK", 100, "ABCDEFG..."}, // first pass: one character for the ellipsis
        {"ABCDEFGHIJK", 90, "ABCDEF..."},   // later passes: four at a time
        {"ABCDEFGHIJK", 80, "ABCDE..."},
        {"AB.CDEFGHIJ", 60, "AB..."}, // ... "AB.CDE...", "AB.CD..." (a dot before the four): "AB..."
        {"Żółć żółwia.avi", 100, "Żółć żó..."},
        {"ABCDEFGH", 10, "..."}, // stops at the bare ellipsis
        {"ABC", 0, "..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SkrocNazwe(c.caption, c.limit, Width), c.shortened) << c.caption << " " << c.limit;
}

} // namespace
} // namespace subvane
