#include "subtitles/svTekst.h"

#include "platform/CodePage.h"
#include "platform/WideText.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utf8proc.h>

namespace subvane {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point at s[i] (U+FFFD for an ill-formed byte), advancing i past it.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    unsigned char lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    std::size_t len = Utf8SequenceLength(s.substr(i));
    if (len == 0) {
        ++i;
        return kReplacement;
    }
    char32_t cp = lead & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < len; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return cp;
}

// Copy of UTF-8 bytes with every ill-formed byte replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + 16);
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t len = Utf8SequenceLength(bytes.substr(i));
        if (len == 0) {
            AppendUtf8(out, kReplacement);
            ++i;
        } else {
            out.append(bytes.data() + i, len);
            i += len;
        }
    }
    return out;
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    auto unit = [&](std::size_t i) -> char32_t {
        auto b0 = static_cast<unsigned char>(bytes[i]), b1 = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0);
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        char32_t u = unit(i);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, u >= 0xD800 && u < 0xE000 ? kReplacement : u);
    }
    if (i < bytes.size())
        AppendUtf8(out, kReplacement); // odd length: the last byte is half a code unit
    return out;
}

std::string EncodeUtf16(std::string_view utf8, bool bigEndian) {
    std::string out;
    out.reserve(utf8.size() * 2);
    auto put = [&](char32_t u) {
        char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        if (bigEndian) {
            out.push_back(hi);
            out.push_back(lo);
        } else {
            out.push_back(lo);
            out.push_back(hi);
        }
    };
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = NextCodePoint(utf8, i);
        if (cp >= 0x10000) {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

// A single-byte code page as two tables, made with iconv once per code page name.
struct TByteTable {
    bool singleByte = false;
    bool asciiIdentity = false;                     // bytes below 0x80 are ASCII
    std::array<std::string, 256> toUtf8;            // the UTF-8 form of every byte
    std::unordered_map<char32_t, char> fromUnicode; // every character the code page holds
};

std::unique_ptr<TByteTable> MakeByteTable(const std::string& codePage) {
    auto table = std::make_unique<TByteTable>();
    iconv_t cd = iconv_open("UTF-32LE", codePage.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return table; // unknown: iconv's own error is raised by the slow path
    bool ok = true;
    for (int b = 0; b < 256 && ok; ++b) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char in = static_cast<char>(b);
        char* inPtr = &in;
        std::size_t inLeft = 1;
        char32_t out[4];
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t outLeft = sizeof out;
        std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        std::size_t produced = (sizeof out - outLeft) / sizeof(char32_t);
        if (rc == static_cast<std::size_t>(-1) && errno == EILSEQ) {
            AppendUtf8(table->toUtf8[b], kReplacement); // a byte the code page leaves undefined
        } else if (rc == static_cast<std::size_t>(-1) || produced != 1) {
            ok = false; // a lead byte or a shift sequence: not a single-byte code page
        } else {
            char32_t cp;
            std::memcpy(&cp, out, sizeof cp);
            AppendUtf8(table->toUtf8[b], cp);
            table->fromUnicode.emplace(cp, in);
        }
    }
    iconv_close(cd);
    table->singleByte = ok && table->fromUnicode.size() > 128;
    table->asciiIdentity = table->singleByte;
    for (int b = 0; b < 0x80; ++b)
        table->asciiIdentity =
            table->asciiIdentity && table->toUtf8[b] == std::string(1, static_cast<char>(b));
    return table;
}

const TByteTable& ByteTable(const std::string& codePage) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<TByteTable>> tables;
    std::lock_guard lock(mutex);
    auto& slot = tables[codePage];
    if (!slot)
        slot = MakeByteTable(codePage);
    return *slot;
}

// Base letters of the Latin letters with diacritics that Unicode does not decompose.
char FoldUndecomposable(char32_t cp) {
    switch (cp) {
    case U'ł':
        return 'l';
    case U'Ł':
        return 'L';
    case U'đ':
        return 'd';
    case U'Đ':
        return 'D';
    case U'ø':
        return 'o';
    case U'Ø':
        return 'O';
    case U'ħ':
        return 'h';
    case U'Ħ':
        return 'H';
    case U'ı':
        return 'i';
    case U'ŧ':
        return 't';
    case U'Ŧ':
        return 'T';
    case U'ŀ':
        return 'l';
    case U'Ŀ':
        return 'L';
    default:
        return '?';
    }
}

char FoldCodePoint(char32_t cp) {
    utf8proc_int32_t parts[8];
    int last = 0;
    utf8proc_ssize_t n =
        utf8proc_decompose_char(static_cast<utf8proc_int32_t>(cp), parts, 8, UTF8PROC_DECOMPOSE, &last);
    if (n >= 2 && parts[0] > 0 && parts[0] < 0x80 &&
        ((parts[0] >= 'a' && parts[0] <= 'z') || (parts[0] >= 'A' && parts[0] <= 'Z'))) {
        bool marksOnly = true;
        for (utf8proc_ssize_t k = 1; k < n; ++k)
            marksOnly = marksOnly && utf8proc_category(parts[k]) == UTF8PROC_CATEGORY_MN;
        if (marksOnly)
            return static_cast<char>(parts[0]);
    }
    return FoldUndecomposable(cp);
}

// Whether the text holds a character that Unicode composition (NFC) may join with the one before it:
// a combining mark, or a Hangul vowel or final consonant.
bool HasCombiningCharacters(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i;
            continue;
        }
        const char32_t cp = NextCodePoint(utf8, i);
        if (utf8proc_get_property(static_cast<utf8proc_int32_t>(cp))->combining_class != 0 ||
            (cp >= 0x1160 && cp <= 0x11FF))
            return true;
    }
    return false;
}

// The text in composed form (NFC): "a" followed by a combining ogonek, as text from macOS often has
// it, becomes the one letter "ą" that code pages hold.
std::string Composed(std::string_view utf8) {
    utf8proc_uint8_t* composed = nullptr;
    const utf8proc_ssize_t n = utf8proc_map(
        reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()), static_cast<utf8proc_ssize_t>(utf8.size()),
        &composed, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    if (n < 0)
        return std::string(utf8);
    std::string out(reinterpret_cast<const char*>(composed), static_cast<std::size_t>(n));
    std::free(composed);
    return out;
}

std::string FoldComposedToAscii(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::unordered_map<char32_t, char> cache;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = NextCodePoint(utf8, i);
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        auto [it, fresh] = cache.try_emplace(cp, '?');
        if (fresh)
            it->second = FoldCodePoint(cp);
        out.push_back(it->second);
    }
    return out;
}

} // namespace

bool CheckUtf8(std::string_view bytes, bool& multiByte) {
    multiByte = false;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            // Runs of ASCII are skipped a word at a time, up to the first byte beyond it.
            std::uint64_t word;
            std::memcpy(&word, b + i, 8);
            std::uint64_t high = word & 0x8080808080808080ull;
            if (!high) {
                i += 8;
                continue;
            }
            if constexpr (std::endian::native == std::endian::little)
                i += static_cast<std::size_t>(__builtin_ctzll(high) / 8);
        }
        unsigned char c = b[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        multiByte = true;
        if (c >= 0xC2 && c <= 0xDF && i + 1 < n && (b[i + 1] & 0xC0) == 0x80) {
            i += 2; // the common case of European letters
            continue;
        }
        std::size_t len = Utf8SequenceLength(bytes.substr(i));
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

std::string AnsiToUtf8(std::string_view bytes, const std::string& codePage) {
    const TByteTable& table = ByteTable(codePage);
    if (!table.singleByte)
        return ToUtf8(bytes, codePage);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (unsigned char b : bytes) {
        if (b < 0x80 && table.asciiIdentity)
            out.push_back(static_cast<char>(b));
        else
            out += table.toUtf8[b];
    }
    return out;
}

std::string Utf8ToAnsi(std::string_view utf8, const std::string& codePage) {
    const TByteTable& table = ByteTable(codePage);
    if (!table.singleByte)
        return FromUtf8(utf8, codePage);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        if (table.asciiIdentity && static_cast<unsigned char>(utf8[i]) < 0x80) {
            out.push_back(utf8[i++]);
            continue;
        }
        char32_t cp = NextCodePoint(utf8, i);
        auto it = table.fromUnicode.find(cp);
        out.push_back(it != table.fromUnicode.end() ? it->second : '?');
    }
    return out;
}

std::string DecodeText(std::string_view bytes, const std::string& ansiCodePage) {
    if (bytes.starts_with(kBomUtf8)) {
        bytes.remove_prefix(kBomUtf8.size());
        bool multiByte = false;
        return CheckUtf8(bytes, multiByte) ? std::string(bytes) : SanitizeUtf8(bytes);
    }
    if (bytes.starts_with(kBomUtf16LE))
        return DecodeUtf16(bytes.substr(2), false);
    if (bytes.starts_with(kBomUtf16BE))
        return DecodeUtf16(bytes.substr(2), true);
    bool multiByte = false;
    bool wellFormed = CheckUtf8(bytes, multiByte);
    if (wellFormed && multiByte)
        return std::string(bytes); // mend: UTF-8 without a mark is read as UTF-8
    if (wellFormed && ByteTable(ansiCodePage).asciiIdentity)
        return std::string(bytes); // plain ASCII reads the same in an ASCII-based code page
    return AnsiToUtf8(bytes, ansiCodePage);
}

std::string_view ByteOrderMark(TKodowanieNapisow encoding) {
    switch (encoding) {
    case TKodowanieNapisow::UTF8:
        return kBomUtf8;
    case TKodowanieNapisow::UTF16LE:
        return kBomUtf16LE;
    case TKodowanieNapisow::UTF16BE:
        return kBomUtf16BE;
    default:
        return {};
    }
}

std::string FoldToAscii(std::string_view utf8) {
    return HasCombiningCharacters(utf8) ? FoldComposedToAscii(Composed(utf8)) : FoldComposedToAscii(utf8);
}

std::string EncodeText(std::string_view utf8, TKodowanieNapisow encoding, const std::string& ansiCodePage) {
    switch (encoding) {
    case TKodowanieNapisow::ANSI:
        return HasCombiningCharacters(utf8) ? Utf8ToAnsi(Composed(utf8), ansiCodePage)
                                            : Utf8ToAnsi(utf8, ansiCodePage);
    case TKodowanieNapisow::UTF16LE:
        return EncodeUtf16(utf8, false);
    case TKodowanieNapisow::UTF16BE:
        return EncodeUtf16(utf8, true);
    case TKodowanieNapisow::UTF8: {
        bool multiByte = false;
        return CheckUtf8(utf8, multiByte) ? std::string(utf8) : SanitizeUtf8(utf8);
    }
    case TKodowanieNapisow::UTF7:
        return FromUtf8(utf8, "UTF-7");
    case TKodowanieNapisow::ASCII:
        return FoldToAscii(utf8);
    }
    return FoldToAscii(utf8);
}

std::string LowerCase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
            ++i;
            continue;
        }
        char32_t cp = NextCodePoint(utf8, i);
        AppendUtf8(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(cp))));
    }
    return out;
}

} // namespace subvane
