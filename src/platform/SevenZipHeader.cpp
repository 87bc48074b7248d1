/*
 * Checks a 7z archive's start header and next header against the format's own layout, then walks
 * just enough of the next header to total the unpacked sizes and the coder memory the library
 * would commit to while opening it. NextHeader checks both CRCs and cuts the next header out of
 * the archive. HeaderDemands reads that slice with a Reader, whose every read fails once the bytes
 * run out, so a truncated or malformed header yields nullopt. ReadStreamsDemands, ReadUnpackInfo
 * and ReadFolder parse the folders, and CoderMemory prices each coder. MethodMemory gives the same
 * price from the library's text description of a method, for archives whose headers cannot be
 * read.
 */
#include "platform/SevenZipHeader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace subvane::sevenzip {
namespace {

// Property ids of the header.
enum : std::uint8_t {
    kEnd = 0x00,
    kHeader = 0x01,
    kArchiveProperties = 0x02,
    kAdditionalStreamsInfo = 0x03,
    kPackInfo = 0x06,
    kUnPackInfo = 0x07,
    kSize = 0x09,
    kCRC = 0x0A,
    kFolder = 0x0B,
    kCodersUnPackSize = 0x0C,
    kEncodedHeader = 0x17,
};

// A table-driven CRC over the bytes, with the register started at all ones and inverted at the
// end.
std::uint32_t Crc32(std::string_view bytes) {
    // The 256-entry table is a function-local static, so it is built once, on the first call.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char b : bytes)
        crc = table[(crc ^ static_cast<unsigned char>(b)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// The first byte is the lowest; bytes {01, 02} give 0x0201. Callers pass at most 8 bytes, so
// nothing is shifted out.
std::uint64_t LittleEndian(std::string_view bytes) {
    std::uint64_t v = 0;
    for (std::size_t i = bytes.size(); i-- > 0;)
        v = v << 8 | static_cast<unsigned char>(bytes[i]);
    return v;
}

// The header's bytes read in order. Any read past the end fails the whole reading.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool Byte(std::uint8_t& b) {
        if (pos_ >= bytes_.size())
            return false;
        b = static_cast<std::uint8_t>(bytes_[pos_++]);
        return true;
    }
    bool Expect(std::uint8_t id) {
        std::uint8_t b;
        return Byte(b) && b == id;
    }
    // A number: the leading one bits of the first byte count the bytes that follow (little-endian);
    // the first byte's remaining bits are the highest part.
    bool Number(std::uint64_t& value) {
        std::uint8_t first;
        if (!Byte(first))
            return false;
        value = 0;
        std::uint8_t mask = 0x80;
        // For example, 0x7F gives 127 with no further byte. 0x81 followed by 0x05 gives 5 from the
        // next byte, plus (0x81 & 0x3F) << 8, which is 261. 0xFF takes all 8 following bytes and
        // keeps none of its own bits.
        for (int i = 0; i < 8; ++i, mask >>= 1) {
            if ((first & mask) == 0) {
                value |= std::uint64_t(first & (mask - 1)) << (8 * i);
                return true;
            }
            std::uint8_t next;
            if (!Byte(next))
                return false;
            value |= std::uint64_t(next) << (8 * i);
        }
        return true;
    }
    // A count of things that each take at least one byte of what is left.
    bool Count(std::uint64_t& n) { return Number(n) && n <= Left(); }
    bool Skip(std::uint64_t n) {
        std::string_view skipped;
        return Bytes(n, skipped);
    }
    bool Bytes(std::uint64_t n, std::string_view& bytes) {
        if (n > Left())
            return false;
        bytes = bytes_.substr(pos_, static_cast<std::size_t>(n));
        pos_ += static_cast<std::size_t>(n);
        return true;
    }
    std::uint64_t Left() const { return bytes_.size() - pos_; }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// CRCs of n streams: all defined, or a bit for each, then 4 bytes per defined one.
bool SkipDigests(Reader& r, std::uint64_t n) {
    std::uint8_t allDefined;
    if (!r.Byte(allDefined))
        return false;
    // When the flag byte is non-zero every stream has a CRC. Otherwise the bits are read from the
    // highest bit first. With n = 10 two bytes are read, and only the top two bits of the second
    // one count.
    std::uint64_t defined = n;
    if (allDefined == 0) {
        defined = 0;
        for (std::uint64_t i = 0; i < n; i += 8) {
            std::uint8_t bits;
            if (!r.Byte(bits))
                return false;
            for (int k = 0; k < 8 && i + k < n; ++k)
                defined += (bits >> (7 - k)) & 1;
        }
    }
    return r.Skip(4 * defined);
}

bool SkipPackInfo(Reader& r) {
    std::uint64_t packPos, streams, ignored;
    // Count bounds streams by the bytes left, so the size loop below cannot run longer than the
    // input.
    if (!r.Number(packPos) || !r.Count(streams))
        return false;
    // Sizes and CRCs may come in any order until kEnd; any other id refuses the header.
    for (;;) {
        std::uint8_t id;
        if (!r.Byte(id))
            return false;
        if (id == kEnd)
            return true;
        if (id == kSize) {
            for (std::uint64_t i = 0; i < streams; ++i)
                if (!r.Number(ignored))
                    return false;
        } else if (id != kCRC || !SkipDigests(r, streams)) {
            return false;
        }
    }
}

// One folder (a chain of coders); gives the number of its unpacked streams and raises `coderMemory` to
// what its hungriest coder asks for.
bool ReadFolder(Reader& r, std::uint64_t& outStreams, std::uint64_t& coderMemory) {
    // The stream counts are capped at 64, so the totals below cannot overflow and the loops stay
    // short.
    constexpr std::uint64_t kMaxStreams = 64;
    std::uint64_t coders, inTotal = 0, outTotal = 0, ignored;
    if (!r.Count(coders) || coders == 0 || coders > kMaxStreams)
        return false;
    for (std::uint64_t i = 0; i < coders; ++i) {
        std::uint8_t flags;
        std::string_view id, properties;
        // The low nibble is the length of the method id. Bit 0x10 brings explicit in/out stream
        // counts and bit 0x20 brings properties. A coder with bit 0x80 set is refused.
        if (!r.Byte(flags) || (flags & 0x80) != 0 || !r.Bytes(flags & 0x0F, id))
            return false;
        std::uint64_t in = 1, out = 1;
        if ((flags & 0x10) != 0 && (!r.Number(in) || !r.Number(out) || in > kMaxStreams || out > kMaxStreams))
            return false;
        std::uint64_t propertiesSize;
        if ((flags & 0x20) != 0 && (!r.Number(propertiesSize) || !r.Bytes(propertiesSize, properties)))
            return false;
        coderMemory = std::max(coderMemory, CoderMemory(id, properties));
        inTotal += in;
        outTotal += out;
    }
    if (outTotal == 0 || outTotal > kMaxStreams || inTotal > kMaxStreams)
        return false;
    // Every out stream but the final one is bound to an in stream; each bind pair is two numbers,
    // which are skipped.
    const std::uint64_t bindPairs = outTotal - 1;
    for (std::uint64_t i = 0; i < 2 * bindPairs; ++i)
        if (!r.Number(ignored))
            return false;
    // This comparison comes before the subtraction, so packed can never wrap around to a huge
    // count.
    if (inTotal < bindPairs + 1)
        return false;
    const std::uint64_t packed = inTotal - bindPairs;
    // With a single packed stream no index is stored. One plain coder (in 1, out 1) has 0 bind
    // pairs and 1 packed stream, so nothing is read here.
    for (std::uint64_t i = 0; packed > 1 && i < packed; ++i)
        if (!r.Number(ignored))
            return false;
    outStreams = outTotal;
    return true;
}

// The folders: their unpacked sizes, summed, and their coders' memory.
bool ReadUnpackInfo(Reader& r, THeaderDemands& demands) {
    std::uint64_t folders;
    std::uint8_t external;
    // External (out-of-line) folder data is not supported and refuses the header.
    if (!r.Expect(kFolder) || !r.Count(folders) || !r.Byte(external) || external != 0)
        return false;
    std::uint64_t sizes = 0;
    for (std::uint64_t i = 0; i < folders; ++i) {
        std::uint64_t out;
        if (!ReadFolder(r, out, demands.coderMemory))
            return false;
        sizes += out;
    }
    if (!r.Expect(kCodersUnPackSize))
        return false;
    // One unpacked size follows for each out stream of every folder, in folder order; a sum past
    // 2^64 refuses the header.
    for (std::uint64_t i = 0; i < sizes; ++i) {
        std::uint64_t size;
        if (!r.Number(size) || __builtin_add_overflow(demands.unpackSize, size, &demands.unpackSize))
            return false;
    }
    return true;
}

// Streams info: pack info, then the coders with their unpacked sizes (what matters here); the rest is
// not needed. A header stream without coders unpacks to nothing.
bool ReadStreamsDemands(Reader& r, THeaderDemands& demands) {
    std::uint8_t id;
    if (!r.Byte(id))
        return false;
    if (id == kPackInfo) {
        if (!SkipPackInfo(r) || !r.Byte(id))
            return false;
    }
    // Any other id after the pack info is left unread and counts as no demand, which is how a
    // header stream without coders unpacks to nothing.
    if (id == kUnPackInfo)
        return ReadUnpackInfo(r, demands);
    return true;
}

// The pieces of `text` between the separators (at least one, maybe empty).
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    // npos - start is taken as the length of the last piece, which substr clips to the end. Thus
    // "a::b" gives "a", "", "b", and "" gives one empty piece.
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return pieces;
        start = end + 1;
    }
}

// Short properties give 0, so a coder whose properties are too short prices at nothing here.
std::uint64_t LittleEndian32At(std::string_view properties, std::size_t at) {
    return properties.size() >= at + 4 ? LittleEndian(properties.substr(at, 4)) : 0;
}

// A size as the library writes it into a method's description: "24" is 2^24 bytes, "1536k", "3m",
// "100b" are what they say.
std::optional<std::uint64_t> DescribedSize(std::string_view text) {
    // unit stays 0 for a bare number of bytes' exponent; "m" alone leaves empty text and returns
    // nullopt.
    std::uint64_t unit = 0;
    if (!text.empty()) {
        switch (text.back()) {
        case 'b':
            unit = 1;
            break;
        case 'k':
            unit = 1 << 10;
            break;
        case 'm':
            unit = 1 << 20;
            break;
        case 'g':
            unit = 1 << 30;
            break;
        }
    }
    if (unit != 0)
        text.remove_suffix(1);
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    // "24" gives 1 << 24, which is 16 MiB, and a bare exponent of 64 or more is refused. With a
    // suffix, "1536k" is 1536 * 1024 and "3m" is 3 * 2^20; a product past 2^64 is refused.
    if (unit == 0)
        return value < 64 ? std::optional(std::uint64_t{1} << value) : std::nullopt;
    std::uint64_t size;
    if (__builtin_mul_overflow(value, unit, &size))
        return std::nullopt;
    return size;
}

} // namespace

// The start header is 32 bytes long. The CRC at 8 covers bytes 12 to 31: the next header's offset
// (8 bytes), its size (8 bytes) and its CRC (4 bytes). The offset counts from the end of the start
// header.
std::optional<std::string_view> NextHeader(std::string_view archive) {
    static constexpr char kSignature[] = {'7', 'z', '\xBC', '\xAF', '\x27', '\x1C'};
    constexpr std::size_t kStartHeaderSize = 32;
    if (archive.size() < kStartHeaderSize || archive.substr(0, 6) != std::string_view(kSignature, 6))
        return std::nullopt;
    if (Crc32(archive.substr(12, 20)) != LittleEndian(archive.substr(8, 4)))
        return std::nullopt;
    const std::uint64_t offset = LittleEndian(archive.substr(12, 8));
    const std::uint64_t size = LittleEndian(archive.substr(20, 8));
    const std::uint64_t rest = archive.size() - kStartHeaderSize;
    // Comparing size with rest - offset, rather than offset + size with rest, cannot overflow with
    // 64-bit values taken from the archive.
    if (offset > rest || size > rest - offset)
        return std::nullopt;
    std::string_view next = archive.substr(kStartHeaderSize + offset, size);
    if (Crc32(next) != LittleEndian(archive.substr(28, 4)))
        return std::nullopt;
    return next;
}

std::optional<THeaderDemands> HeaderDemands(std::string_view nextHeader) {
    THeaderDemands demands;
    if (nextHeader.empty()) // an archive without items
        return demands;
    Reader r(nextHeader);
    std::uint8_t id;
    if (!r.Byte(id))
        return std::nullopt;
    // A packed header's streams info follows its id directly, and its folders are what the library
    // must unpack first.
    if (id == kEncodedHeader)
        return ReadStreamsDemands(r, demands) ? std::optional(demands) : std::nullopt;
    if (id != kHeader)
        return std::nullopt;
    if (!r.Byte(id))
        return std::nullopt;
    // Archive properties are skipped one by one, each as a type byte and a sized body, up to kEnd.
    // A read that runs out ends the loop, and the following Byte then fails.
    if (id == kArchiveProperties) {
        for (std::uint8_t type; r.Byte(type) && type != kEnd;) {
            std::uint64_t size;
            if (!r.Number(size) || !r.Skip(size))
                return std::nullopt;
        }
        if (!r.Byte(id))
            return std::nullopt;
    }
    // Only the additional streams are priced; the main streams and the file list after them are
    // left unread.
    if (id == kAdditionalStreamsInfo && !ReadStreamsDemands(r, demands))
        return std::nullopt;
    return demands;
}

std::uint64_t CoderMemory(std::string_view methodId, std::string_view properties) {
    if (methodId == std::string_view("\x03\x01\x01", 3) || methodId == std::string_view("\x03\x04\x01", 3))
        return LittleEndian32At(properties, 1);      // LZMA: its dictionary; PPMd: its model (after one byte)
    if (methodId == "\x21" && !properties.empty()) { // LZMA2: the dictionary from one byte
        const unsigned p = static_cast<unsigned char>(properties[0]);
        if (p > 40)
            return UINT64_MAX; // no dictionary at all: the coder refuses it, and so does the check
        // The dictionary is 2 or 3 (from the low bit) shifted by p / 2 + 11. p = 0 gives 4 KiB, p
        // = 18 gives 2 MiB, p = 19 gives 3 MiB, and p = 40 gives 4 GiB minus one byte.
        return p == 40 ? 0xFFFFFFFFu : std::uint64_t(2 | (p & 1)) << (p / 2 + 11);
    }
    return 0;
}

std::optional<std::uint64_t> MethodMemory(std::string_view method) {
    std::uint64_t most = 0;
    for (std::string_view coder : Split(method, ' ')) {
        const std::vector<std::string_view> parts = Split(coder, ':');
        std::optional<std::uint64_t> memory = 0;
        // An LZMA coder without a size part cannot be priced, so the whole method returns nullopt.
        if (parts[0] == "LZMA" || parts[0] == "LZMA2") {
            memory = parts.size() > 1 ? DescribedSize(parts[1]) : std::nullopt;
        } else if (parts[0] == "PPMD") {
            // The first part after the name that starts with "mem" gives the model size.
            // "PPMD:o6:mem192m" gives "192m", which is 192 MiB.
            const auto mem = std::find_if(parts.begin() + 1, parts.end(),
                                          [](std::string_view part) { return part.starts_with("mem"); });
            memory = mem != parts.end() ? DescribedSize(mem->substr(3)) : std::nullopt;
        }
        // Other coders, such as 7zAES or BZip2, keep 0. "LZMA2:24 7zAES:19" therefore gives 16
        // MiB, and an empty description gives 0.
        if (!memory)
            return std::nullopt;
        most = std::max(most, *memory);
    }
    return most;
}

} // namespace subvane::sevenzip
