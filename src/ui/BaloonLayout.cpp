#include "ui/BaloonLayout.h"

#include "subtitles/svNapisy.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace subvane {

using napisy_detail::RoundHalfEven;

int PoziomWulgarnosci(int wulgarnosc) {
    return wulgarnosc < 25 ? 1 : wulgarnosc < 50 ? 2 : wulgarnosc < 75 ? 3 : 4;
}

int SzerokoscWulgarnosci(int wulgarnosc, int emptyWidth) {
    return static_cast<int>(RoundHalfEven(wulgarnosc / 100.0 * emptyWidth));
}

double SredniaOceny(int ocena, int glosy) {
    if (glosy == 0)
        return 0;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(ocena) / glosy);
    return std::strtod(text, nullptr);
}

std::string FormatDecimal(double value, int decimals, char separator) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    std::replace(s.begin(), s.end(), '.', separator);
    return s;
}

TRatingLayout UkladOceny(int styl, TPoint at, int width, int height, double srednia) {
    TRatingLayout l;
    const auto part = [&](int whole) { return static_cast<int>(RoundHalfEven(srednia / 10.0 * whole)); };
    const TRect whole{at.x, at.y, width, height};
    switch (styl) {
    case 0:
        l.empty = whole;
        l.full = {at.x, at.y, part(width), height};
        break;
    case 1:
        l.full = whole;
        l.empty = {at.x, at.y, width - part(width), height};
        l.fullInFront = false;
        break;
    case 2:
        l.full = whole;
        l.empty = {at.x, at.y, width, height - part(height)};
        l.fullInFront = false;
        break;
    case 3:
        l.empty = whole;
        l.full = {at.x, at.y, width, part(height)};
        break;
    default:
        return l;
    }
    l.sized = true;
    l.emptyStretched = l.fullInFront;
    l.fullStretched = !l.fullInFront;
    return l;
}

TPlacement UstawWymiaryOkienka(TRect workArea, int balloonWidth, int balloonHeight, int stripWidth,
                               int stripHeight, bool naGorze) {
    TPlacement p;
    p.balloon.width = balloonWidth;
    p.balloon.height = balloonHeight;
    p.strip.width = std::max(stripWidth, 468);
    p.strip.height = std::max(stripHeight, 60);
    // From the work area's own corner: a panel at the left or top edge moves it.
    p.balloon.left = workArea.left + workArea.width - balloonWidth;
    p.strip.left = p.balloon.left;
    const int bottom = workArea.top + workArea.height;
    if (naGorze) {
        p.balloon.top = bottom - balloonHeight;
        p.strip.top = p.balloon.top - p.strip.height;
    } else {
        p.balloon.top = bottom - balloonHeight - p.strip.height;
        p.strip.top = p.balloon.top + balloonHeight;
    }
    const int top = std::min(p.balloon.top, p.strip.top);
    const int right = std::max(p.balloon.left + p.balloon.width, p.strip.left + p.strip.width);
    const int windowBottom = std::max(p.balloon.top + p.balloon.height, p.strip.top + p.strip.height);
    p.window = {p.balloon.left, top, right - p.balloon.left, windowBottom - top};
    return p;
}

TCounterLayout UkladLicznika(bool shown, const TCounterInput& in) {
    TCounterLayout l;
    if (!shown) {
        l.name = in.nazwa;
        l.nameLimit = in.maxWidth;
        return l;
    }
    l.leftArrow = in.przyNazwie ? TPoint{in.nazwa.x, in.ilosc.y} : in.ilosc;
    l.counter = {l.leftArrow.x + in.arrowWidth + 5, l.leftArrow.y};
    l.rightArrow = {l.counter.x + in.counterWidth + 5, l.leftArrow.y};
    if (in.przyNazwie) {
        l.name = {l.rightArrow.x + in.arrowWidth + in.marginesStrzalki, in.nazwa.y};
        l.nameLimit = in.maxWidth - (l.name.x - l.leftArrow.x);
    } else {
        l.name = in.nazwa;
        l.nameLimit = in.maxWidth;
    }
    return l;
}

namespace {

// The caption's characters (UTF-8 sequences), so that shortening never splits a letter.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
            ++n;
        chars.push_back(text.substr(i, n));
        i += n;
    }
    return chars;
}

std::string Join(const std::vector<std::string>& chars, std::size_t count) {
    std::string s;
    for (std::size_t i = 0; i < count && i < chars.size(); ++i)
        s += chars[i];
    return s;
}

} // namespace

std::string SkrocNazwe(std::string caption, int limit, const std::function<int(const std::string&)>& width) {
    bool first = true;
    while (width(caption) > limit) {
        const auto chars = Characters(caption);
        const std::size_t length = chars.size();
        std::string next;
        if (first) {
            next = Join(chars, length == 0 ? 0 : length - 1) + "...";
            first = false;
        } else if (length >= 6 && chars[length - 6] == ".") { // the (L-5)th character, counted from 1
            next = Join(chars, length - 5) + "..";
        } else {
            next = Join(chars, length >= 4 ? length - 4 : 0) + "...";
        }
        if (next == caption)
            break; // nothing but the ellipsis is left
        caption = std::move(next);
    }
    return caption;
}

} // namespace subvane
