#pragma once

#include <functional>
#include <string>

namespace subvane {

// The result balloon's layout decisions that need no screen: the window side applies them.

struct TPoint {
    int x = 0, y = 0;
    bool operator==(const TPoint&) const = default;
};
struct TRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const TRect&) const = default;
};

// Vulgarity 0..100: level 1 below 25, 2 below 50, 3 below 75, else 4.
int PoziomWulgarnosci(int wulgarnosc);
// Width of the bar's full layer: vulgarity / 100 of the empty layer's width, halves to even.
int SzerokoscWulgarnosci(int wulgarnosc, int emptyWidth);

// The average rating of a movie, ocena / glosy rounded to two decimals as its "0.00" text shows it.
double SredniaOceny(int ocena, int glosy);
// A number with `decimals` decimals and the given decimal separator ("6,67", "23,976").
std::string FormatDecimal(double value, int decimals, char separator);

// The rating bar for a movie with votes: where its empty (E) and full (F) layers go, which is in front
// and which is stretched (the other is cropped), by the skin's style: 0 left to right, 1 right to left,
// 2 bottom to top, 3 top to bottom. Any other style sets no sizes (`sized` false).
struct TRatingLayout {
    bool sized = false;
    TRect empty, full;
    bool fullInFront = true;
    bool emptyStretched = true, fullStretched = false;
};
TRatingLayout UkladOceny(int styl, TPoint at, int width, int height, double srednia);

// Where the balloon and its advertising strip go: at the bottom right of the screen's work area (the
// screen less its panels), the strip directly above the balloon (`naGorze`) or below it, the balloon
// then lifted by the strip's height. The strip is at least 468×60. Both are one window (`window`, the
// smallest rectangle holding them), so that every compositor keeps them together.
struct TPlacement {
    TRect balloon, strip;
    TRect window;
};
TPlacement UstawWymiaryOkienka(TRect workArea, int balloonWidth, int balloonHeight, int stripWidth,
                               int stripHeight, bool naGorze);

// The counter group (two paging arrows with "n/count" between them) and the file name beside or
// apart from it.
struct TCounterInput {
    bool przyNazwie;      // ilosc_plikow_przy_nazwie
    TPoint nazwa;         // nazwa_pliku_left, nazwa_pliku_top
    TPoint ilosc;         // ilosc_plikow_left, ilosc_plikow_top
    int arrowWidth;       // of the left and the right arrow
    int counterWidth;     // the count label's width
    int marginesStrzalki; // nazwa_pliku_margines_strzalki
    int maxWidth;         // nazwa_pliku_maxwidth
};
struct TCounterLayout {
    TPoint leftArrow, counter, rightArrow;
    TPoint name;
    int nameLimit; // the widest the name label may be
};
// `shown` false: the name at its own place, the limit the maximum width.
TCounterLayout UkladLicznika(bool shown, const TCounterInput& in);

// The file name made to fit `limit` pixels as `width` measures it: on the first pass the last
// character is dropped and "..." appended; later passes drop four characters before the ellipsis
// (or, when the character before them is a dot, keep it and use ".."). Stops at the bare ellipsis.
std::string SkrocNazwe(std::string caption, int limit, const std::function<int(const std::string&)>& width);

} // namespace subvane
