/*
 * Text helpers for answers and logs: UTF-8 scrubbing, escaping for XML, HTML and JSON, query
 * parsing and case folding. The scrubber and every escaper walk the input with ForEachCharacter.
 * It hands out either one valid UTF-8 sequence or a fixed three-byte replacement for a byte that
 * starts none, so their output stays valid UTF-8 whatever bytes arrive.
 */
#include "Text.h"

#include <cctype>
#include <cstdlib>
#include <utf8proc.h>

namespace subvane::devserver {

namespace {

// Length of the valid UTF-8 sequence at the start of `s`, 0 when there is none.
std::size_t ValidSequence(std::string_view s) {
    utf8proc_int32_t cp;
    // utf8proc_iterate returns the sequence length, or a negative error for an invalid or
    // truncated sequence, which becomes 0 here.
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data()),
                              static_cast<utf8proc_ssize_t>(s.size()), &cp);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

template <typename Emit> void ForEachCharacter(std::string_view bytes, Emit emit) {
    while (!bytes.empty()) {
        std::size_t n = ValidSequence(bytes);
        if (n == 0) {
            emit(std::string_view("\xEF\xBF\xBD"));
            // Only one byte is skipped, so the next byte gets a fresh try: a stray lead byte
            // followed by an ASCII letter yields the replacement and then that letter.
            n = 1;
        } else {
            emit(bytes.substr(0, n));
        }
        bytes.remove_prefix(n);
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Uses form-style encoding: a plus is a space, so "a+b%2Cc" decodes to "a b,c". A percent
        // sign without two hex digits after it is kept as it is.
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                   HexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

std::string ScrubUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    ForEachCharacter(bytes, [&](std::string_view c) { out += c; });
    return out;
}

std::string XmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    ForEachCharacter(text, [&](std::string_view c) {
        // Single-byte characters carry the markup and control cases. XML 1.0 allows no control
        // characters except tab, line feed and carriage return, so the others become ?.
        if (c.size() == 1) {
            unsigned char b = static_cast<unsigned char>(c[0]);
            if (b == '&')
                out += "&amp;";
            else if (b == '<')
                out += "&lt;";
            else if (b == '>')
                out += "&gt;";
            else if (b == '"')
                out += "&quot;";
            else if (b < 0x20 && b != '\t' && b != '\n' && b != '\r')
                out += '?';
            else
                out += c;
        } else if (c == "\xEF\xBF\xBE" || c == "\xEF\xBF\xBF") {
            out += '?'; // U+FFFE and U+FFFF are not XML characters
        } else {
            out += c;
        }
    });
    return out;
}

std::string HtmlEscape(std::string_view text) {
    std::string out;
    // The apostrophe is escaped as well, so the text can sit inside single- or double-quoted
    // attributes.
    ForEachCharacter(text, [&](std::string_view c) {
        if (c == "&")
            out += "&amp;";
        else if (c == "<")
            out += "&lt;";
        else if (c == ">")
            out += "&gt;";
        else if (c == "\"")
            out += "&quot;";
        else if (c == "'")
            out += "&#39;";
        else
            out += c;
    });
    return out;
}

std::string JsonString(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    ForEachCharacter(text, [&](std::string_view c) {
        unsigned char b = static_cast<unsigned char>(c[0]);
        if (c.size() > 1)
            out += c;
        else if (b == '"' || b == '\\')
            (out += '\\') += static_cast<char>(b);
        else if (b == '\n')
            out += "\\n";
        else if (b == '\r')
            out += "\\r";
        else if (b == '\t')
            out += "\\t";
        else if (b < 0x20 || b == 0x7F)
            ((out += "\\u00") += kHex[b >> 4]) += kHex[b & 15];
        else
            out += static_cast<char>(b);
    });
    return out += '"';
}

std::string JsonObject(const std::vector<std::pair<std::string, std::string>>& members) {
    std::string out = "{";
    for (const auto& [name, text] : members) {
        // Anything past the opening brace means a member was already written and the next one
        // needs a comma.
        if (out.size() > 1)
            out += ',';
        (out += JsonString(name)) += ':';
        out += JsonString(text);
    }
    return out += '}';
}

TQueryParams ParseQuery(std::string_view query) {
    TQueryParams params;
    while (!query.empty()) {
        auto amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        // Empty pieces from && or a trailing & are skipped, and a name without = gets an empty
        // value. Order and duplicates are kept.
        if (pair.empty())
            continue;
        auto eq = pair.find('=');
        if (eq == std::string_view::npos)
            params.emplace_back(PercentDecode(pair), std::string());
        else
            params.emplace_back(PercentDecode(pair.substr(0, eq)), PercentDecode(pair.substr(eq + 1)));
    }
    return params;
}

std::string QueryValue(const TQueryParams& params, std::string_view name) {
    // The first match wins; an absent name and an empty value both give an empty string.
    for (const auto& [n, v] : params)
        if (n == name)
            return v;
    return {};
}

bool IsServiceHash(std::string_view text) {
    if (text.size() != 32)
        return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string FoldCase(std::string_view utf8) {
    // Scrubbed first so that utf8proc gets valid UTF-8. Case folding with composition makes
    // spellings that differ in case or in composition compare equal.
    std::string clean = ScrubUtf8(utf8);
    utf8proc_uint8_t* folded = nullptr;
    auto n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(clean.data()),
                          static_cast<utf8proc_ssize_t>(clean.size()), &folded,
                          static_cast<utf8proc_option_t>(UTF8PROC_CASEFOLD | UTF8PROC_COMPOSE));
    if (n < 0)
        return clean;
    std::string out(reinterpret_cast<char*>(folded), static_cast<std::size_t>(n));
    // utf8proc_map allocates the result with malloc, so it is released with free once it has been
    // copied.
    std::free(folded);
    return out;
}

} // namespace subvane::devserver
