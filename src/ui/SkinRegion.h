#pragma once

#include <cstdint>
#include <vector>

namespace subvane {

// The most runs of kept pixels an outline may have, over all its rows: a real skin's rounded corners
// need two or three per row, a picture made to be expensive (a checkerboard) one per two pixels.
inline constexpr long kMaxOutlineRuns = 65536;

// A rectangle of a window's outline: columns left..right-1, rows top..bottom-1.
struct TRegionRect {
    int left, top, right, bottom;
    bool operator==(const TRegionRect&) const = default;
};

// The outline of a skinned window: exactly the pixels of a background bitmap whose colour is not the
// transparent one. Rows are handed over top to bottom; each row's maximal runs of kept pixels become
// rectangles, and a row whose runs equal the row above's extends those rectangles downwards. The
// rectangles come out in bands (sorted by top, then left; within a band of equal height), never
// overlapping or touching sideways, as window systems take them.
class TRegionBuilder {
public:
    // `transparent` is the skin's colour 0x00BBGGRR (as KolorSkorki gives it).
    TRegionBuilder(int width, std::uint32_t transparent);

    // One row of `width` pixels 0xAARRGGBB; the alpha byte is ignored. False (and the row left out)
    // once the outline would have more than kMaxOutlineRuns runs.
    bool AddRow(const std::uint32_t* pixels);
    std::vector<TRegionRect> Finish();

private:
    void CloseBand();

    int width_;
    std::uint32_t transparentRgb_;
    int row_ = 0;
    long runCount_ = 0;
    std::vector<TRegionRect> done_;
    std::vector<TRegionRect> open_; // the band being extended, bottom = row_
    std::vector<int> runs_;         // scratch: x1, x2 pairs of the current row
};

// Makes the pixels of the transparent colour clear (alpha 0) and every other pixel opaque, so that a
// compositor draws the same outline the region cuts. `pixels`: one row of 0xAARRGGBB, changed in place.
void KeyOutTransparent(std::uint32_t* pixels, int width, std::uint32_t transparent);

} // namespace subvane
