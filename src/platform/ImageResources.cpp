/*
 * Draws the built-in pictures in code rather than reading them from disk. Render turns a scene,
 * given as a function from a point to a colour, into pixels by averaging a 4×4 grid of samples per
 * pixel, which smooths the edges. DrawStars and DrawNoCover are such scenes, built from Mix
 * gradients and shape tests like InStar. Each public accessor keeps its result in a function-local
 * static, so a picture is drawn on the first call only and then shared by reference. BrakOkladki
 * is kept as JPEG bytes and GwiazdkiFull as pixels.
 */
#include "platform/ImageResources.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace subvane {

namespace {

constexpr int kSamples = 4; // 4×4 samples per pixel: smooth edges

// Renders a scene given as colour-at-point (pixel units, (0,0) the top-left corner).
TRgbImage Render(int width, int height, const std::function<TRgb(double, double)>& scene) {
    TRgbImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int r = 0, g = 0, b = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // The offsets (sx + 0.5) / 4 are 0.125, 0.375, 0.625 and 0.875, the centres of
                    // a 4×4 grid inside the pixel.
                    TRgb c = scene(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                }
            constexpr int n = kSamples * kSamples;
            // Adding n / 2 = 8 before dividing by 16 rounds to nearest. For example, 6 samples
            // with r = 255 and 10 black ones give (1530 + 8) / 16 = 96.
            image.SetPixel(x, y,
                           {std::uint8_t((r + n / 2) / n), std::uint8_t((g + n / 2) / n),
                            std::uint8_t((b + n / 2) / n)});
        }
    return image;
}

TRgb Mix(TRgb a, TRgb b, double t) {
    // Clamping makes any t outside 0..1 give an endpoint colour; t = 0.5 between 255 and 235 gives
    // 245.
    auto m = [t](int p, int q) { return std::uint8_t(std::lround(p + (q - p) * std::clamp(t, 0.0, 1.0))); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// Inside a five-pointed star (point up) of outer radius `outer` at (cx, cy)? Even-odd test against
// its ten corners.
bool InStar(double x, double y, double cx, double cy, double outer, double inner) {
    constexpr double kPi = 3.14159265358979323846;
    double px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        // Because y grows downward, -π/2 points straight up. Steps of π/5 alternate outer and
        // inner radius, giving ten corners.
        double angle = -kPi / 2 + i * kPi / 5;
        double radius = i % 2 ? inner : outer;
        px[i] = cx + radius * std::cos(angle);
        py[i] = cy + radius * std::sin(angle);
    }
    bool inside = false;
    // j trails i around the ten edges, and each edge crossed by a ray going right from the point
    // flips `inside`. The first half of the test ensures py[i] != py[j] before the division.
    for (int i = 0, j = 9; i < 10; j = i++)
        if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i])
            inside = !inside;
    return inside;
}

TRgbImage DrawStars() {
    constexpr TRgb kBlack{0, 0, 0};
    constexpr TRgb kGoldTop{255, 230, 110};
    constexpr TRgb kGoldBottom{235, 150, 20};
    return Render(150, 35, [&](double x, double y) {
        // The picture is split into ten 15-pixel cells. For example, x = 37.2 falls in cell 2,
        // whose star is centred at cx = 37.5.
        double cell = std::floor(x / 15);
        double cx = cell * 15 + 7.5, cy = 17.5;
        if (!InStar(x, y, cx, cy, 6.8, 2.8))
            return kBlack;
        // The gradient starts at the star's top point (y = 10.7) and reaches 1 at 12.5 pixels
        // lower, just below its lowest points.
        return Mix(kGoldTop, kGoldBottom, (y - (cy - 6.8)) / 12.5);
    });
}

TRgbImage DrawNoCover() {
    constexpr TRgb kTop{78, 82, 92}, kBottom{36, 38, 44};
    constexpr TRgb kFrame{150, 152, 160};
    constexpr TRgb kFilm{205, 205, 210}, kPicture{105, 110, 122};
    constexpr TRgb kRed{214, 38, 38};
    return Render(54, 72, [&](double x, double y) {
        // A card: gradient with a thin light frame.
        TRgb c = Mix(kTop, kBottom, y / 72);
        // Each later assignment paints over the earlier ones, so the sign covers the film and the
        // film covers the card.
        if (x < 1.5 || x > 52.5 || y < 1.5 || y > 70.5)
            c = kFrame;
        // A film frame with sprocket holes in the middle.
        const double cx = 27, cy = 36;
        if (x >= 14 && x <= 40 && y >= 24 && y <= 48) {
            c = kFilm;
            bool holeColumn = (x >= 15.5 && x <= 18) || (x >= 36 && x <= 38.5);
            // This gives holes 2.2 pixels tall, repeating every 4.5 pixels down the two hole
            // columns.
            if (holeColumn && std::fmod(y - 25.5, 4.5) < 2.2)
                c = kBottom;
            if (x >= 20 && x <= 34 && y >= 26.5 && y <= 45.5)
                c = kPicture;
        }
        // Over it, a prohibition sign: a red ring and a diagonal bar.
        double dx = x - cx, dy = y - cy;
        double r = std::sqrt(dx * dx + dy * dy);
        if (r >= 16 && r <= 19.5)
            c = kRed;
        // |dx - dy| / √2 is the distance from the diagonal through the centre that runs from
        // top-left to bottom-right. It makes a bar 3.6 pixels wide, kept inside the ring.
        if (r < 16 && std::abs(dx - dy) / std::sqrt(2.0) <= 1.8)
            c = kRed;
        return c;
    });
}

} // namespace

const TRgbImage& GwiazdkiFull() {
    // A function-local static is initialised once, even when first calls come from several threads
    // at once.
    static const TRgbImage stars = DrawStars();
    return stars;
}

const std::string& BrakOkladkiJpeg() {
    static const std::string jpeg = EncodeJpeg(DrawNoCover(), 92);
    return jpeg;
}

const std::string& ResourceJpeg(std::string_view name) {
    // Only this one name is known here; GwiazdkiFull is served by ResourceBitmap, not by this
    // function.
    if (name == "BrakOkladki")
        return BrakOkladkiJpeg();
    throw std::invalid_argument("nieznany obraz wbudowany: " + std::string(name));
}

const TRgbImage& ResourceBitmap(std::string_view name) {
    if (name == "GwiazdkiFull")
        return GwiazdkiFull();
    throw std::invalid_argument("nieznany obraz wbudowany: " + std::string(name));
}

} // namespace subvane
