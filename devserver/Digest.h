#pragma once

#include <string>
#include <string_view>

namespace subvane::devserver {

// SHA-256 as 64 lower-case hexadecimal digits (the request log identifies file parts by it).
std::string Sha256Hex(std::string_view bytes);

// MD5 as 32 lower-case hexadecimal digits (the service's hash of stored subtitles).
std::string Md5Hex(std::string_view bytes);

// Bytes as lower-case hexadecimal digits.
std::string ToHex(std::string_view bytes);

} // namespace subvane::devserver
