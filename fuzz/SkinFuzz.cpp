// Any bytes as a skin: as its "skin_settings.ini" every label and colour is read the way the balloon
// reads them, and as a background bitmap's rows the outline must cover exactly the kept pixels, or be
// refused once it has more runs than an outline may have.
//
// Bitmap bytes: when the first byte's top bit is clear, the next bytes are 32-bit pixels of a bitmap
// 1 + (first byte % 32) wide; when it is set, the next two bytes give the width (1..2048) and every
// bit after them is one pixel, transparent when set, so that a small input can be a large picture.
#include "ui/SkinKeys.h"
#include "ui/SkinRegion.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {

using namespace subvane;

constexpr std::uint32_t kPink = 0xFFFFAEC9;

void Colour(const std::string& text) {
    try {
        KolorSkorki(text);
    } catch (const std::invalid_argument&) {
    }
}

bool Transparent(std::uint32_t pixel) {
    return (pixel & 0xFFFFFF) == (kPink & 0xFFFFFF);
}

// The bitmap the bytes describe, row after row, and its width.
std::vector<std::uint32_t> Bitmap(const std::uint8_t* data, std::size_t size, int& width) {
    std::vector<std::uint32_t> pixels;
    if (data[0] & 0x80) {
        width = 1 + (data[1] | data[2] << 8) % 2048;
        const std::size_t bits = (size - 3) * 8;
        pixels.resize(bits / std::size_t(width) * std::size_t(width));
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = data[3 + i / 8] >> (i % 8) & 1 ? kPink & 0x00FFFFFF : 0xFF336699; // alpha ignored
        return pixels;
    }
    width = 1 + data[0] % 32;
    pixels.resize((size - 1) / (4 * std::size_t(width)) * std::size_t(width));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::memcpy(&pixels[i], data + 1 + 4 * i, 4);
        if (pixels[i] & 0x10) // every other pixel made transparent, so both kinds occur
            pixels[i] = kPink;
    }
    return pixels;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path path = [] {
        char folder[] = "/tmp/subvane-fuzz-XXXXXX";
        return std::filesystem::path(::mkdtemp(folder)) / "skin_settings.ini";
    }();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    TProfileFile ini(path);
    for (const auto* label :
         {&skorka::tlumacz, &skorka::rozmiarN, &skorka::rozmiarF, &skorka::rozdzN, &skorka::rozdzF,
          &skorka::czasN, &skorka::czasF, &skorka::fpsN, &skorka::fpsF, &skorka::formatN, &skorka::formatF})
        Colour(ReadLabel(ini, *label).kolor);
    for (const auto* key :
         {&skorka::przezroczystosc_kolor, &skorka::przezroczystosc_top_kolor, &skorka::nazwa_pliku_kolor,
          &skorka::nazwa_pliku_over_kolor, &skorka::ilosc_plikow_kolor})
        Colour(Read(ini, *key));

    if (size < 5)
        return 0;
    int width = 0;
    const std::vector<std::uint32_t> pixels = Bitmap(data, size, width);
    const std::size_t rows = pixels.size() / std::size_t(width);
    TRegionBuilder builder(width, KolorSkorki("#FFAEC9"));
    long runs = 0;
    for (std::size_t y = 0; y < rows; ++y) {
        const std::uint32_t* row = pixels.data() + y * std::size_t(width);
        for (int x = 0; x < width; ++x)
            runs += !Transparent(row[x]) && (x == 0 || Transparent(row[x - 1]));
        if (!builder.AddRow(row)) {
            if (runs <= kMaxOutlineRuns)
                std::abort(); // refused below the bound
            return 0;
        }
    }
    long kept = 0;
    for (std::uint32_t pixel : pixels)
        kept += !Transparent(pixel);
    long covered = 0;
    for (const auto& r : builder.Finish()) {
        if (r.left >= r.right || r.top >= r.bottom)
            std::abort();
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (Transparent(pixels[std::size_t(y) * width + x]))
                    std::abort(); // a transparent pixel inside the outline
        covered += long(r.right - r.left) * (r.bottom - r.top);
    }
    if (covered != kept || runs > kMaxOutlineRuns)
        std::abort(); // a kept pixel outside the outline, one covered twice, or the bound passed
    return 0;
}
