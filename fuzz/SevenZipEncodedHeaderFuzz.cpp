// Any bytes as the inside of a 7z archive whose start header is right: the fuzzer's bytes get past the
// signature and the CRCs, so the header reader (an encoded, compressed or encrypted header included)
// meets them. Input: 2 bytes (little-endian) giving the next header's length n, then the archive
// after its 32-byte start header, the last n bytes of which are the next header.
#include "platform/SevenZip.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <zlib.h>

namespace {

void PutLe(std::string& out, std::size_t at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[at + i] = static_cast<char>(value >> (8 * i));
}

std::uint32_t Crc(const std::string& bytes, std::size_t at, std::size_t size) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + at), static_cast<uInt>(size)));
}

// A start header for `body`, whose last `next` bytes are the next header.
std::string WithStartHeader(std::string_view body, std::size_t next) {
    std::string archive("7z\xBC\xAF\x27\x1C\x00\x04", 8);
    archive.resize(32);
    archive += body;
    PutLe(archive, 12, body.size() - next, 8); // next header offset, after the start header
    PutLe(archive, 20, next, 8);
    PutLe(archive, 28, Crc(archive, 32 + body.size() - next, next), 4);
    PutLe(archive, 8, Crc(archive, 12, 20), 4);
    return archive;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const subvane::TSevenZip sevenZip;
    if (size < 2)
        return 0;
    const std::string_view body(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t next = std::min<std::size_t>(data[0] | data[1] << 8, body.size());
    constexpr std::uint64_t kBound = 1 << 20;
    try {
        // The password of the seeds (fuzz/corpus/sevenzip_read), so encrypted headers open too.
        std::string item = sevenZip.ExtractItem0(WithStartHeader(body, next), "Hq7Lm2Vx9Pa4Tc8R", kBound);
        if (item.size() > kBound)
            std::abort();
    } catch (const subvane::ESevenZipError& e) {
        if (e.kind() == subvane::ESevenZipError::Kind::LibraryMissing)
            std::abort();
    }
    return 0;
}
