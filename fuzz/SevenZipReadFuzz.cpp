// Any bytes as a 7z archive: reading item 0 either gives bytes within the bound or a clear error.
#include "platform/SevenZip.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const subvane::TSevenZip sevenZip;
    // The seeds (fuzz/corpus/sevenzip_read) are encrypted with this password; a small bound keeps
    // every run quick.
    constexpr std::uint64_t kBound = 1 << 20;
    try {
        std::string item =
            sevenZip.ExtractItem0({reinterpret_cast<const char*>(data), size}, "Hq7Lm2Vx9Pa4Tc8R", kBound);
        if (item.size() > kBound)
            std::abort();
    } catch (const subvane::ESevenZipError& e) {
        if (e.kind() == subvane::ESevenZipError::Kind::LibraryMissing)
            std::abort();
    }
    return 0;
}
