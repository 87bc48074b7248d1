#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace subvane {

using TMD5Digest = std::array<std::uint8_t, 16>;

// How much of a video file its service hash covers: the first 10 MiB.
inline constexpr std::size_t kHashedHeadBytes = 10'485'760;

// MD5 (RFC 1321), fed in pieces.
class TMD5 {
public:
    TMD5();
    void Update(const void* data, std::size_t size);
    TMD5Digest Final();

private:
    void Blocks(const std::uint8_t* data, std::size_t count);

    std::uint32_t state_[4];
    std::uint64_t length_ = 0;
    std::uint8_t pending_[64];
    std::size_t pendingSize_ = 0;
};

TMD5Digest MD5OfBytes(std::string_view bytes);

// MD5 of the file's first 10 MiB (the whole file when shorter), read with one read.
// Throws std::runtime_error naming the file when it cannot be opened or read.
TMD5Digest MD5OfFileHead(const std::filesystem::path& path);

// 32 lower-case hexadecimal digits, byte 0 first, high nibble first.
std::string MD5DigestToHex(const TMD5Digest& digest);

} // namespace subvane
