// Any bytes as a skin: as its "skin_settings.ini" every label and colour is read the way the balloon
// reads them, and as a background bitmap's rows the outline must cover exactly the kept pixels.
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

void Colour(const std::string& text) {
    try {
        KolorSkorki(text);
    } catch (const std::invalid_argument&) {
    }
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
    const int width = 1 + data[0] % 32;
    const std::uint32_t transparent = KolorSkorki("#FFAEC9");
    const std::size_t rows = (size - 1) / (4 * std::size_t(width));
    TRegionBuilder builder(width, transparent);
    std::vector<std::uint32_t> pixels(std::size_t(width) * rows);
    long kept = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::memcpy(&pixels[i], data + 1 + 4 * i, 4);
        if (pixels[i] & 0x10) // every other pixel made transparent, so both kinds occur
            pixels[i] = 0xFFFFAEC9;
        kept += (pixels[i] & 0xFFFFFF) != 0xFFAEC9;
    }
    for (std::size_t y = 0; y < rows; ++y)
        if (!builder.AddRow(pixels.data() + y * std::size_t(width)))
            return 0; // too many runs: refused
    long covered = 0;
    for (const auto& r : builder.Finish()) {
        if (r.left >= r.right || r.top >= r.bottom)
            std::abort();
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if ((pixels[std::size_t(y) * width + x] & 0xFFFFFF) == 0xFFAEC9)
                    std::abort(); // a transparent pixel inside the outline
        covered += long(r.right - r.left) * (r.bottom - r.top);
    }
    if (covered != kept)
        std::abort(); // a kept pixel outside the outline, or one covered twice
    return 0;
}
