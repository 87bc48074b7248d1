#include "subtitles/md5.h"

#include "platform/FileHead.h"

#include <algorithm>
#include <cstring>

namespace subvane {
namespace {

inline std::uint32_t Rotl(std::uint32_t x, int c) {
    return (x << c) | (x >> (32 - c));
}

inline std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4); // little-endian host: MD5 words are little-endian
    return v;
}

// The four rounds; F and G in the forms with the fewest dependent operations.
#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))
#define MD5_STEP(f, a, b, c, d, m, k, s)                                                                     \
    a += f(b, c, d) + (m) + (k);                                                                             \
    a = Rotl(a, s) + (b)
// G(b,c,d) = (b & d) | (c & ~d); the two terms never share a bit, so they can be added separately.
#define MD5_STEP_G(a, b, c, d, m, k, s)                                                                      \
    a += ((~(d)) & (c)) + (m) + (k);                                                                         \
    a += (d) & (b);                                                                                          \
    a = Rotl(a, s) + (b)

} // namespace

TMD5::TMD5() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, pending_{} {}

void TMD5::Blocks(const std::uint8_t* data, std::size_t count) {
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (; count > 0; --count, data += 64) {
        const std::uint32_t m0 = Load32(data), m1 = Load32(data + 4), m2 = Load32(data + 8),
                            m3 = Load32(data + 12), m4 = Load32(data + 16), m5 = Load32(data + 20),
                            m6 = Load32(data + 24), m7 = Load32(data + 28), m8 = Load32(data + 32),
                            m9 = Load32(data + 36), m10 = Load32(data + 40), m11 = Load32(data + 44),
                            m12 = Load32(data + 48), m13 = Load32(data + 52), m14 = Load32(data + 56),
                            m15 = Load32(data + 60);
        const std::uint32_t aa = a, bb = b, cc = c, dd = d;

        MD5_STEP(MD5_F, a, b, c, d, m0, 0xd76aa478, 7);
        MD5_STEP(MD5_F, d, a, b, c, m1, 0xe8c7b756, 12);
        MD5_STEP(MD5_F, c, d, a, b, m2, 0x242070db, 17);
        MD5_STEP(MD5_F, b, c, d, a, m3, 0xc1bdceee, 22);
        MD5_STEP(MD5_F, a, b, c, d, m4, 0xf57c0faf, 7);
        MD5_STEP(MD5_F, d, a, b, c, m5, 0x4787c62a, 12);
        MD5_STEP(MD5_F, c, d, a, b, m6, 0xa8304613, 17);
        MD5_STEP(MD5_F, b, c, d, a, m7, 0xfd469501, 22);
        MD5_STEP(MD5_F, a, b, c, d, m8, 0x698098d8, 7);
        MD5_STEP(MD5_F, d, a, b, c, m9, 0x8b44f7af, 12);
        MD5_STEP(MD5_F, c, d, a, b, m10, 0xffff5bb1, 17);
        MD5_STEP(MD5_F, b, c, d, a, m11, 0x895cd7be, 22);
        MD5_STEP(MD5_F, a, b, c, d, m12, 0x6b901122, 7);
        MD5_STEP(MD5_F, d, a, b, c, m13, 0xfd987193, 12);
        MD5_STEP(MD5_F, c, d, a, b, m14, 0xa679438e, 17);
        MD5_STEP(MD5_F, b, c, d, a, m15, 0x49b40821, 22);

        MD5_STEP_G(a, b, c, d, m1, 0xf61e2562, 5);
        MD5_STEP_G(d, a, b, c, m6, 0xc040b340, 9);
        MD5_STEP_G(c, d, a, b, m11, 0x265e5a51, 14);
        MD5_STEP_G(b, c, d, a, m0, 0xe9b6c7aa, 20);
        MD5_STEP_G(a, b, c, d, m5, 0xd62f105d, 5);
        MD5_STEP_G(d, a, b, c, m10, 0x02441453, 9);
        MD5_STEP_G(c, d, a, b, m15, 0xd8a1e681, 14);
        MD5_STEP_G(b, c, d, a, m4, 0xe7d3fbc8, 20);
        MD5_STEP_G(a, b, c, d, m9, 0x21e1cde6, 5);
        MD5_STEP_G(d, a, b, c, m14, 0xc33707d6, 9);
        MD5_STEP_G(c, d, a, b, m3, 0xf4d50d87, 14);
        MD5_STEP_G(b, c, d, a, m8, 0x455a14ed, 20);
        MD5_STEP_G(a, b, c, d, m13, 0xa9e3e905, 5);
        MD5_STEP_G(d, a, b, c, m2, 0xfcefa3f8, 9);
        MD5_STEP_G(c, d, a, b, m7, 0x676f02d9, 14);
        MD5_STEP_G(b, c, d, a, m12, 0x8d2a4c8a, 20);

        MD5_STEP(MD5_H, a, b, c, d, m5, 0xfffa3942, 4);
        MD5_STEP(MD5_H, d, a, b, c, m8, 0x8771f681, 11);
        MD5_STEP(MD5_H, c, d, a, b, m11, 0x6d9d6122, 16);
        MD5_STEP(MD5_H, b, c, d, a, m14, 0xfde5380c, 23);
        MD5_STEP(MD5_H, a, b, c, d, m1, 0xa4beea44, 4);
        MD5_STEP(MD5_H, d, a, b, c, m4, 0x4bdecfa9, 11);
        MD5_STEP(MD5_H, c, d, a, b, m7, 0xf6bb4b60, 16);
        MD5_STEP(MD5_H, b, c, d, a, m10, 0xbebfbc70, 23);
        MD5_STEP(MD5_H, a, b, c, d, m13, 0x289b7ec6, 4);
        MD5_STEP(MD5_H, d, a, b, c, m0, 0xeaa127fa, 11);
        MD5_STEP(MD5_H, c, d, a, b, m3, 0xd4ef3085, 16);
        MD5_STEP(MD5_H, b, c, d, a, m6, 0x04881d05, 23);
        MD5_STEP(MD5_H, a, b, c, d, m9, 0xd9d4d039, 4);
        MD5_STEP(MD5_H, d, a, b, c, m12, 0xe6db99e5, 11);
        MD5_STEP(MD5_H, c, d, a, b, m15, 0x1fa27cf8, 16);
        MD5_STEP(MD5_H, b, c, d, a, m2, 0xc4ac5665, 23);

        MD5_STEP(MD5_I, a, b, c, d, m0, 0xf4292244, 6);
        MD5_STEP(MD5_I, d, a, b, c, m7, 0x432aff97, 10);
        MD5_STEP(MD5_I, c, d, a, b, m14, 0xab9423a7, 15);
        MD5_STEP(MD5_I, b, c, d, a, m5, 0xfc93a039, 21);
        MD5_STEP(MD5_I, a, b, c, d, m12, 0x655b59c3, 6);
        MD5_STEP(MD5_I, d, a, b, c, m3, 0x8f0ccc92, 10);
        MD5_STEP(MD5_I, c, d, a, b, m10, 0xffeff47d, 15);
        MD5_STEP(MD5_I, b, c, d, a, m1, 0x85845dd1, 21);
        MD5_STEP(MD5_I, a, b, c, d, m8, 0x6fa87e4f, 6);
        MD5_STEP(MD5_I, d, a, b, c, m15, 0xfe2ce6e0, 10);
        MD5_STEP(MD5_I, c, d, a, b, m6, 0xa3014314, 15);
        MD5_STEP(MD5_I, b, c, d, a, m13, 0x4e0811a1, 21);
        MD5_STEP(MD5_I, a, b, c, d, m4, 0xf7537e82, 6);
        MD5_STEP(MD5_I, d, a, b, c, m11, 0xbd3af235, 10);
        MD5_STEP(MD5_I, c, d, a, b, m2, 0x2ad7d2bb, 15);
        MD5_STEP(MD5_I, b, c, d, a, m9, 0xeb86d391, 21);

        a += aa;
        b += bb;
        c += cc;
        d += dd;
    }
    state_[0] = a;
    state_[1] = b;
    state_[2] = c;
    state_[3] = d;
}

#undef MD5_F
#undef MD5_H
#undef MD5_I
#undef MD5_STEP
#undef MD5_STEP_G

void TMD5::Update(const void* data, std::size_t size) {
    auto* bytes = static_cast<const std::uint8_t*>(data);
    length_ += size;
    if (pendingSize_ > 0) {
        std::size_t take = std::min(size, 64 - pendingSize_);
        std::memcpy(pending_ + pendingSize_, bytes, take);
        pendingSize_ += take;
        bytes += take;
        size -= take;
        if (pendingSize_ < 64)
            return;
        Blocks(pending_, 1);
        pendingSize_ = 0;
    }
    Blocks(bytes, size / 64);
    bytes += size / 64 * 64;
    size %= 64;
    std::memcpy(pending_, bytes, size);
    pendingSize_ = size;
}

TMD5Digest TMD5::Final() {
    const std::uint64_t bits = length_ * 8;
    std::uint8_t padding[72] = {0x80};
    std::size_t padSize = (pendingSize_ < 56 ? 56 : 120) - pendingSize_;
    for (int i = 0; i < 8; ++i)
        padding[padSize + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    Update(padding, padSize + 8);
    TMD5Digest digest;
    std::memcpy(digest.data(), state_, 16);
    return digest;
}

TMD5Digest MD5OfBytes(std::string_view bytes) {
    TMD5 md5;
    md5.Update(bytes.data(), bytes.size());
    return md5.Final();
}

TMD5Digest MD5OfFileHead(const std::filesystem::path& path) {
    std::string_view head = ReadFileHead(path, kHashedHeadBytes);
    return MD5OfBytes(head);
}

std::string MD5DigestToHex(const TMD5Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex(32, '0');
    for (std::size_t i = 0; i < digest.size(); ++i) {
        hex[2 * i] = kDigits[digest[i] >> 4];
        hex[2 * i + 1] = kDigits[digest[i] & 0x0F];
    }
    return hex;
}

} // namespace subvane
