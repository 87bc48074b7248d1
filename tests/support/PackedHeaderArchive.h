#pragma once

#include <cstdint>
#include <string>
#include <zlib.h>

namespace subvane::test {

// A 7z number: the leading one bits of the first byte count the little-endian bytes that follow.
inline std::string Number7z(std::uint64_t value) {
    for (int n = 0;; ++n) {
        if (n == 8 || value < (std::uint64_t{1} << (7 * (n + 1)))) {
            auto first = static_cast<unsigned char>(0xFF00u >> n);
            if (n < 8)
                first |= static_cast<unsigned char>(value >> (8 * n));
            std::string out(1, static_cast<char>(first));
            for (int i = 0; i < n; ++i)
                out.push_back(static_cast<char>(value >> (8 * i)));
            return out;
        }
    }
}

// A coder of a folder as the header writes it: flags (the id's length, 0x20 when properties follow),
// id, properties. Copy needs nothing; PPMd's properties are its order and its model's size.
inline const std::string kCopyCoder("\x01\x00", 2);
inline std::string PpmdCoder(std::uint32_t modelBytes) {
    std::string coder("\x23\x03\x04\x01\x05\x06", 6);
    for (int i = 0; i < 4; ++i)
        coder.push_back(static_cast<char>(modelBytes >> (8 * i)));
    return coder;
}

// A small 7z archive whose header is "packed": a few bytes (stored by `coder`) that the archive
// declares to unpack to `declaredSize` bytes. Whoever trusts the declaration allocates that much
// while merely opening the archive, as does a coder trusted with the memory it asks for.
inline std::string ArchiveWithPackedHeader(std::uint64_t declaredSize,
                                           const std::string& coder = kCopyCoder) {
    const std::string packed(64, '\x01');
    std::string header;
    header += '\x17';                                              // encoded header
    header += '\x06' + Number7z(0) + Number7z(1);                  // pack info: at 0, one stream
    header += '\x09' + Number7z(packed.size()) + '\x00';           // its size; end
    header += std::string("\x07\x0B", 2) + Number7z(1) + '\x00';   // unpack info: one folder, inline
    header += '\x01' + coder;                                      // one coder
    header += '\x0C' + Number7z(declaredSize) + std::string(2, 0); // its unpacked size; ends
    auto crc = [](const std::string& bytes) {
        return static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    };
    auto le = [](std::uint64_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>(v >> (8 * i)));
        return out;
    };
    const std::string start = le(packed.size(), 8) + le(header.size(), 8) + le(crc(header), 4);
    return std::string("7z\xBC\xAF\x27\x1C\x00\x04", 8) + le(crc(start), 4) + start + packed + header;
}

} // namespace subvane::test
