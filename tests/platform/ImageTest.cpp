/*
 * Tests for JPEG encoding and decoding, area-averaging resize, clipped rectangle copies and the
 * built-in pictures. The JPEG tests round-trip a synthetic gradient through EncodeJpeg and
 * DecodeJpeg and decode a fixture file through TJpegImage. They check that bad input throws
 * EImageError and leaves the image empty. They also cover decode limits that shrink by eighths
 * inside the decoder and cap the decoded pixel count. Pixel comparisons allow for lossy
 * compression by using the largest per-channel difference.
 */
#include "platform/Image.h"

#include "platform/ImageResources.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace subvane {
namespace {

// Fixture dimensions are what the Jpeg tests below assert.
const std::string kCover = SUBVANE_FIXTURES "/answers/cover.jpg"; // 100×140, made by ffmpeg (testsrc)

// Largest absolute difference over the three channels, used as the tolerance measure for lossy
// output. Channels promote to int before subtracting, so the differences cannot wrap.
int Distance(TRgb a, TRgb b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Red rises with x and green with y while blue stays at 128. With w = 64, red runs from 0 at x = 0
// to 63*255/64 = 253 at x = 63.
TRgbImage Gradient(int w, int h) {
    TRgbImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixel(x, y, {std::uint8_t(x * 255 / w), std::uint8_t(y * 255 / h), 128});
    return image;
}

TEST(Jpeg, EncodesAndDecodesBack) {
    TRgbImage image = Gradient(64, 48);
    std::string jpeg = EncodeJpeg(image, 95);
    // A real JPEG of 64×48 is far larger than 100 bytes, so a tiny result means encoding failed.
    ASSERT_GT(jpeg.size(), 100u);
    // 0xFF is the first byte of the JPEG start-of-image marker.
    EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
    TRgbImage back = DecodeJpeg(jpeg);
    ASSERT_EQ(back.Width(), 64);
    ASSERT_EQ(back.Height(), 48);
    int worst = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            worst = std::max(worst, Distance(back.Pixel(x, y), image.Pixel(x, y)));
    // At quality 95 no channel may be off by 12 or more anywhere.
    EXPECT_LT(worst, 12);
}

TEST(Jpeg, DecodesAJpegMadeByFfmpeg) {
    TJpegImage cover;
    const std::string bytes = test::ReadFile(kCover);
    cover.LoadFromBytes(bytes);
    EXPECT_EQ(cover.Width(), 100);
    EXPECT_EQ(cover.Height(), 140);
    // Data() returns the input bytes unchanged, not a re-encoding.
    EXPECT_EQ(cover.Data(), bytes); // kept as it came
    // testsrc's colour bars: the top-left area is not black and not all one colour.
    EXPECT_NE(cover.Bitmap().Pixel(5, 5), cover.Bitmap().Pixel(95, 5));
}

TEST(Jpeg, BytesThatAreNotAJpegAreImageErrors) {
    const std::string good = test::ReadFile(kCover);
    // Cases are: empty, a GIF signature, a bare start-of-image marker, that marker followed by an
    // APP0 marker and junk, and the first 300 bytes of a valid file. The streamed size identifies
    // which case failed.
    for (const std::string& bad : {std::string(), std::string("GIF89a"), std::string("\xFF\xD8", 2),
                                   std::string("\xFF\xD8\xFF\xE0garbage", 11), good.substr(0, 300)}) {
        TJpegImage image;
        EXPECT_THROW(image.LoadFromBytes(bad), EImageError) << bad.size();
        // A failed load must leave nothing half-filled behind.
        EXPECT_TRUE(image.Empty());
    }
    // A file cut in its data still decodes (the rest grey), as picture viewers show it.
    EXPECT_EQ(DecodeJpeg(good.substr(0, good.size() * 2 / 3)).Width(), 100);
}

TEST(Jpeg, HugeDimensionsAreRefusedBeforeDecoding) {
    // Default quality is used here because only the header matters.
    std::string jpeg = EncodeJpeg(Gradient(16, 16));
    // Patch the frame header (SOF0) to claim 60000×60000.
    std::size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // In SOF0 the marker takes 2 bytes, the length 2 and the precision 1. Height sits at offsets
    // 5–6 and width at 7–8, both big-endian, so 0xEA then 0x60 gives 60000 for each.
    jpeg[sof + 5] = jpeg[sof + 7] = static_cast<char>(0xEA);
    jpeg[sof + 6] = jpeg[sof + 8] = static_cast<char>(0x60);
    try {
        DecodeJpeg(jpeg);
        FAIL();
    } catch (const EImageError& e) {
        // The message must name the claimed size, so the refusal happens from the header alone.
        EXPECT_NE(std::string(e.what()).find("60000x60000"), std::string::npos) << e.what();
    }
}

TEST(Jpeg, LimitsScaleDownInTheDecoderAndBoundWhatIsLeft) {
    const std::string jpeg = EncodeJpeg(Gradient(800, 600), 95);
    // At least 150×100 wanted: the smallest eighth that keeps both is 2/8.
    TRgbImage small = DecodeJpeg(jpeg, {150, 100});
    ASSERT_EQ(small.Width(), 200);
    ASSERT_EQ(small.Height(), 150);
    // The reference is a full-size gradient resized by Stretch, compared on a coarse grid of 5×4
    // points.
    const TRgbImage expected = Stretch(Gradient(800, 600), 200, 150);
    for (int y = 10; y < 150; y += 35)
        for (int x = 10; x < 200; x += 45)
            EXPECT_LT(Distance(small.Pixel(x, y), expected.Pixel(x, y)), 12) << x << "," << y;
    // Never enlarged; and a bound on the decoded pixels.
    EXPECT_EQ(DecodeJpeg(jpeg, {1000, 1000}).Width(), 800);
    // Wanting {0, 0} means no scale-down, so the full 480000 pixels exceed a cap one below that.
    EXPECT_THROW(DecodeJpeg(jpeg, {0, 0, 800 * 600 - 1}), EImageError);
    // Scaled to 200×150, the decode needs exactly 30000 pixels, which equals the cap and is
    // allowed.
    EXPECT_EQ(DecodeJpeg(jpeg, {150, 100, 200 * 150}).Height(), 150);
}

TEST(Image, StretchAveragesAreasAndKeepsFlatColours) {
    TRgbImage flat(7, 5, {10, 200, 30});
    TRgbImage big = Stretch(flat, 150, 165);
    EXPECT_EQ(big.Width(), 150);
    EXPECT_EQ(big.Height(), 165);
    // Enlarging a single colour must reproduce it exactly, with no rounding drift.
    EXPECT_EQ(big, TRgbImage(150, 165, {10, 200, 30}));

    TRgbImage checker(2, 2);
    checker.SetPixel(0, 0, {255, 255, 255});
    checker.SetPixel(1, 1, {255, 255, 255});
    TRgbImage one = Stretch(checker, 1, 1);
    // The 1×1 average is (255+0+0+255)/4 = 127.5, which comes out as 128.
    EXPECT_EQ(one.Pixel(0, 0), (TRgb{128, 128, 128}));
    TRgbImage four = Stretch(checker, 4, 4);
    // At 4×4 each source pixel covers a 2×2 block, so corners keep their source colours.
    EXPECT_EQ(four.Pixel(0, 0), (TRgb{255, 255, 255}));
    EXPECT_EQ(four.Pixel(3, 0), (TRgb{0, 0, 0}));
    EXPECT_EQ(four.Pixel(3, 3), (TRgb{255, 255, 255}));
}

TEST(Image, CopyRectClipsAtEveryEdge) {
    TRgbImage target(10, 10);
    TRgbImage source(4, 4, {1, 2, 3});
    // The destination spans x −2..1 and y 8..11, clipped to x 0..1 and y 8..9: four pixels.
    CopyRect(target, -2, 8, source, 0, 0, 4, 4); // only (0..1, 8..9) lands
    int painted = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            painted += target.Pixel(x, y) == TRgb{1, 2, 3};
    EXPECT_EQ(painted, 4);
    EXPECT_EQ(target.Pixel(1, 9), (TRgb{1, 2, 3}));
    // Starting at source (3,3) leaves one source pixel, however large the requested size.
    CopyRect(target, 0, 0, source, 3, 3, 100, 100); // one pixel of the source is left
    EXPECT_EQ(target.Pixel(0, 0), (TRgb{1, 2, 3}));
    // An unpainted target pixel stays black, which is the default fill of TRgbImage.
    EXPECT_EQ(target.Pixel(1, 0), (TRgb{0, 0, 0}));
    // A negative dimension is rejected at construction.
    EXPECT_THROW(TRgbImage(-1, 5), EImageError);
}

TEST(BuiltInPictures, GwiazdkiFullIsTenEqualStarsOf15Pixels) {
    const TRgbImage& stars = ResourceBitmap("GwiazdkiFull");
    ASSERT_EQ(stars.Width(), 150);
    ASSERT_EQ(stars.Height(), 35);
    for (int star = 0; star < 10; ++star) {
        SCOPED_TRACE(star);
        // Each star occupies its own 15-pixel-wide cell.
        const int left = star * 15;
        // Gold in the middle, black at the cell's edges and in the top and bottom bands.
        TRgb centre = stars.Pixel(left + 7, 17);
        EXPECT_GT(centre.r, 200);
        EXPECT_GT(centre.g, 120);
        EXPECT_LT(centre.b, 100);
        for (int y = 0; y < 35; ++y) {
            EXPECT_EQ(stars.Pixel(left, y), (TRgb{0, 0, 0}));
            for (int x = 0; x < 15; ++x)
                EXPECT_EQ(stars.Pixel(left + x, y), stars.Pixel(x, y)); // all ten alike
        }
        EXPECT_EQ(stars.Pixel(left + 7, 5), (TRgb{0, 0, 0}));
        EXPECT_EQ(stars.Pixel(left + 7, 30), (TRgb{0, 0, 0}));
    }
    // Unknown resource names throw rather than returning an empty picture.
    EXPECT_THROW(ResourceBitmap("nothing"), std::invalid_argument);
}

TEST(BuiltInPictures, BrakOkladkiIsA54x72Jpeg) {
    const std::string& jpeg = ResourceJpeg("BrakOkladki");
    // The lookup by name returns the same stored string as the direct accessor, not a copy.
    EXPECT_EQ(&jpeg, &BrakOkladkiJpeg());
    TRgbImage image = DecodeJpeg(jpeg);
    EXPECT_EQ(image.Width(), 54);
    EXPECT_EQ(image.Height(), 72);
    TRgb sign = image.Pixel(27, 36); // the bar of the prohibition sign crosses the centre
    EXPECT_GT(sign.r, 150);
    EXPECT_LT(sign.g, 90);
    // Names of bitmap resources are not valid JPEG resource names.
    EXPECT_THROW(ResourceJpeg("GwiazdkiFull"), std::invalid_argument);
}

} // namespace
} // namespace subvane
