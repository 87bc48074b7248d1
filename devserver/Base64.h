#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace subvane::devserver {

// Standard Base64 (RFC 4648, "=" padding). With a line length, a "\n" follows every full line, the
// way the service breaks long pictures and archives in its answers.
std::string Base64Encode(std::string_view bytes, std::size_t lineLength = 0);

// Decodes standard Base64; characters outside the alphabet (line breaks) are skipped, decoding stops
// at the first "=".
std::string Base64Decode(std::string_view text);

} // namespace subvane::devserver
