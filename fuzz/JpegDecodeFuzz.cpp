// Any bytes as a picture from the service (a cover, a banner): decoding gives a picture within the
// pixel bound or EImageError; nothing crashes, nothing is read or written out of bounds.
#include "platform/Image.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        subvane::TJpegImage picture;
        picture.LoadFromBytes({reinterpret_cast<const char*>(data), size});
        const auto& bitmap = picture.Bitmap();
        if (std::int64_t{bitmap.Width()} * bitmap.Height() > subvane::TRgbImage::kMaxPixels ||
            bitmap.Pixels().size() != std::size_t(bitmap.Width()) * std::size_t(bitmap.Height()) * 3)
            std::abort();
    } catch (const subvane::EImageError&) {
    }
    return 0;
}
