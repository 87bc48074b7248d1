#pragma once

#include "platform/ByteSpool.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace subvane {

// Bytes that are not a picture this program reads (not a JPEG, broken, or too large).
class EImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TRgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const TRgb&) const = default;
};

// A raster picture in memory: 8-bit RGB, rows top to bottom, no padding. Empty when 0×0.
class TRgbImage {
public:
    // Bound on width × height of any picture made or decoded (a 8000×8000 picture fits).
    static constexpr std::int64_t kMaxPixels = std::int64_t{64} << 20;

    TRgbImage() = default;
    // A picture of the size filled with `fill`; throws EImageError for a negative or too large size.
    TRgbImage(int width, int height, TRgb fill = {});

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    TRgb Pixel(int x, int y) const;
    void SetPixel(int x, int y, TRgb color);
    const std::uint8_t* Row(int y) const { return pixels_.data() + std::size_t(y) * std::size_t(width_) * 3; }
    std::uint8_t* Row(int y) { return pixels_.data() + std::size_t(y) * std::size_t(width_) * 3; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

    bool operator==(const TRgbImage&) const = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

// Bounds on decoding one JPEG. A picture that is only shown small is scaled down by the decoder
// (libjpeg's DCT scaling, in steps of 1/8) as far as it stays at least minWidth × minHeight, so a huge
// picture never exists in memory at full size; more than maxPixels decoded pixels are refused, and so
// is a picture whose decoding needs more than maxMemory bytes of working memory (progressive files).
struct TJpegLimits {
    int minWidth = 0; // 0: no scaling
    int minHeight = 0;
    std::int64_t maxPixels = TRgbImage::kMaxPixels;
    long maxMemory = 256L << 20;
};

// Decodes a JPEG (baseline or progressive; grayscale, YCbCr, RGB or CMYK) into RGB with libjpeg-turbo.
// Throws EImageError for anything else, for a broken file, for a picture of more than
// TRgbImage::kMaxPixels and beyond `limits`.
TRgbImage DecodeJpeg(std::string_view bytes, const TJpegLimits& limits = {});
// Encodes RGB as a baseline JPEG of the given quality (1..100).
std::string EncodeJpeg(const TRgbImage& image, int quality = 90);

// `source` resized to width × height without keeping the aspect ratio; each target pixel is the
// area-weighted average of the source pixels it covers.
TRgbImage Stretch(const TRgbImage& source, int width, int height);
// Copies the rectangle of `source` at (sx, sy) of size w × h to `target` at (tx, ty); parts outside
// either picture are left out.
void CopyRect(TRgbImage& target, int tx, int ty, const TRgbImage& source, int sx, int sy, int w, int h);

// A JPEG picture: the file's bytes as they came (to be saved unchanged, e.g. as a folder picture).
// Only the bytes are kept; the pixels are decoded again on every Bitmap(), because records with a
// picture live long (the result balloon keeps every download's cover for the whole run) and the pixels
// are many times the size of the file. For the same reason a program that keeps pictures for long can
// have their bytes kept on disk (KeepBytesIn). Empty until loaded.
class TJpegImage {
public:
    // Where pictures loaded from now on keep their bytes: in `spool`, or in memory (null, the start).
    // A picture whose bytes the spool cannot take keeps them in memory.
    static void KeepBytesIn(std::shared_ptr<TByteSpool> spool);

    bool Empty() const { return data_.empty() && !spooled_; }
    // Decodes `bytes` within `limits` (EImageError when they are not a JPEG or break the limits; the
    // picture is then unchanged) and keeps them.
    void LoadFromBytes(std::string_view bytes, const TJpegLimits& limits = {});
    // Encodes `image` and keeps the result.
    void Assign(const TRgbImage& image, int quality = 90);
    void Clear();

    // The bytes as loaded. Throws EImageError when they were kept on disk and cannot be read back.
    std::string Data() const;
    // The decoded pixels, as LoadFromBytes saw them (an empty picture when empty). Throws EImageError
    // as Data() does.
    TRgbImage Bitmap() const;
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    std::string data_;                                  // the bytes in memory, or
    std::shared_ptr<const TByteSpool::TPiece> spooled_; // on disk
    TJpegLimits limits_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace subvane
