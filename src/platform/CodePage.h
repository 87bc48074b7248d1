#pragma once

#include <string>
#include <string_view>

namespace subvane {

// Text conversion between UTF-8 (the program's own strings) and other encodings, through iconv.
// Encoding names are iconv's ("windows-1250", "UTF-16LE", ...).

// Converts `bytes` in `encoding` to UTF-8; bytes that are invalid in `encoding` become U+FFFD.
// Throws std::invalid_argument when the encoding is unknown.
std::string ToUtf8(std::string_view bytes, const std::string& encoding);

// Converts UTF-8 text to `encoding`; characters the encoding cannot hold become "?".
// Throws std::invalid_argument when the encoding is unknown.
std::string FromUtf8(std::string_view utf8, const std::string& encoding);

// Length of the well-formed UTF-8 sequence that starts `s` (1 to 4), or 0 when it is ill-formed or cut
// short (overlong forms, surrogates and values beyond U+10FFFF are ill-formed).
std::size_t Utf8SequenceLength(std::string_view s);

// True when `bytes` is well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

// Number of UTF-16 code units the UTF-8 text takes (characters beyond U+FFFF count twice).
std::size_t Utf16Length(std::string_view utf8);

} // namespace subvane
