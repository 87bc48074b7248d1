#include "ui/SkinRegion.h"

namespace subvane {
namespace {

// The skin's 0x00BBGGRR as the 0x00RRGGBB of a pixel.
std::uint32_t PixelRgb(std::uint32_t colour) {
    return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

} // namespace

TRegionBuilder::TRegionBuilder(int width, std::uint32_t transparent)
    : width_(width), transparentRgb_(PixelRgb(transparent)) {}

bool TRegionBuilder::AddRow(const std::uint32_t* pixels) {
    runs_.clear();
    for (int x = 0; x < width_;) {
        while (x < width_ && (pixels[x] & 0xFFFFFF) == transparentRgb_)
            ++x;
        if (x == width_)
            break;
        const int x1 = x;
        while (x < width_ && (pixels[x] & 0xFFFFFF) != transparentRgb_)
            ++x;
        runs_.push_back(x1);
        runs_.push_back(x);
        if (++runCount_ > kMaxOutlineRuns)
            return false;
    }
    bool same = !open_.empty() && open_.size() * 2 == runs_.size();
    for (std::size_t i = 0; same && i < open_.size(); ++i)
        same = open_[i].left == runs_[2 * i] && open_[i].right == runs_[2 * i + 1];
    if (same) {
        for (auto& r : open_)
            r.bottom = row_ + 1;
    } else {
        CloseBand();
        for (std::size_t i = 0; i < runs_.size(); i += 2)
            open_.push_back({runs_[i], row_, runs_[i + 1], row_ + 1});
    }
    ++row_;
    return true;
}

void TRegionBuilder::CloseBand() {
    done_.insert(done_.end(), open_.begin(), open_.end());
    open_.clear();
}

std::vector<TRegionRect> TRegionBuilder::Finish() {
    CloseBand();
    return std::move(done_);
}

void KeyOutTransparent(std::uint32_t* pixels, int width, std::uint32_t transparent) {
    const std::uint32_t rgb = PixelRgb(transparent);
    for (int x = 0; x < width; ++x)
        pixels[x] = (pixels[x] & 0xFFFFFF) == rgb ? 0 : pixels[x] | 0xFF000000;
}

} // namespace subvane
