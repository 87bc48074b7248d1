#pragma once

#include <string>
#include <string_view>

namespace subvane {

// Letter case of ASCII letters only, whatever the process locale: for extensions, switches, keys
// and words of the protocol. Other bytes (UTF-8 sequences included) stay as they are.
constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = AsciiLower(c);
    return lower;
}

} // namespace subvane
