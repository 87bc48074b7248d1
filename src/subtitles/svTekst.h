#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text helpers of the subtitle engine: decoding loaded bytes, encoding written text, lower case.
// Text inside the program is UTF-8; these functions always return well-formed UTF-8 text (decoding)
// or bytes in the asked encoding (encoding).
namespace subvane {

// The encodings a subtitle file can be written in; the values are the setting "kodowanie_napisow".
enum class TKodowanieNapisow : int { ANSI = 0, UTF16LE = 1, UTF16BE = 2, UTF8 = 3, UTF7 = 4, ASCII = 5 };

// Byte-order marks.
inline constexpr std::string_view kBomUtf8 = "\xEF\xBB\xBF";
inline constexpr std::string_view kBomUtf16LE = "\xFF\xFE";
inline constexpr std::string_view kBomUtf16BE = "\xFE\xFF";

// Text of loaded bytes: the byte-order mark decides (UTF-8, UTF-16 LE, UTF-16 BE; the mark is not
// part of the text). Without a mark, bytes that are well-formed UTF-8 with at least one multi-byte
// sequence are UTF-8, all others are in the ANSI code page `ansiCodePage` (an iconv name).
// Ill-formed sequences become U+FFFD.
std::string DecodeText(std::string_view bytes, const std::string& ansiCodePage);

// UTF-8 text of bytes in a code page, and back ("?" for what the code page cannot hold). Single-byte
// code pages go through a table made once per code page; others through iconv.
std::string AnsiToUtf8(std::string_view bytes, const std::string& codePage);
std::string Utf8ToAnsi(std::string_view utf8, const std::string& codePage);

// The byte-order mark an encoding writes: EF BB BF, FF FE, FE FF, or none.
std::string_view ByteOrderMark(TKodowanieNapisow encoding);

// UTF-8 text in an encoding, without byte-order mark. ASCII writes letters with diacritics as their
// base letters (ą→a, ł→l, Ż→Z) and every other character beyond ASCII as "?". For ASCII and the ANSI
// code page decomposed letters (a letter followed by a combining mark) are composed first.
std::string EncodeText(std::string_view utf8, TKodowanieNapisow encoding, const std::string& ansiCodePage);

// The ASCII form of EncodeText(..., ASCII).
std::string FoldToAscii(std::string_view utf8);

// Unicode lower case (simple case mapping), independent of the process locale.
std::string LowerCase(std::string_view utf8);

// True when `bytes` is well-formed UTF-8; `multiByte` tells whether it holds a byte beyond ASCII.
bool CheckUtf8(std::string_view bytes, bool& multiByte);

} // namespace subvane
