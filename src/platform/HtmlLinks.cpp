/*
 * Finds the <a> elements of an HTML text in one forward scan and passes the "href" and "target"
 * values it keeps through DecodeReferences, so each link reads as the page's reader sees it.
 * HtmlLinks moves from one '<' to the next, steps over whole comments, accepts only a tag named
 * exactly "a" and walks its attributes up to '>'. OpensNewWindow then judges a target value on its
 * own. Letter case is folded for A–Z only.
 */
#include "platform/HtmlLinks.h"

#include "platform/WideText.h"

#include <charconv>
#include <cstdint>

namespace subvane {
namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// How far after its '&' a reference's ';' may stand: the longest the decoder knows ("&#x10FFFF;",
// "&#1114111;") fit.
constexpr std::size_t kMaxReferenceLength = 10;

// Decodes the character references of an attribute value; an unknown one stays as written. The ';' is
// looked for only after a '&' and only that far, so a long value costs its length once.
std::string DecodeReferences(std::string_view value) {
    static constexpr struct {
        std::string_view name;
        char text;
    } kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The ';' must lie at most 10 bytes after the '&'. For "a&amp;b" at i = 1 it is found at
        // 5, "amp" becomes '&', i jumps to 5, and the result is "a&b".
        const auto semicolon = value[i] == '&' ? value.substr(0, i + kMaxReferenceLength + 1).find(';', i)
                                               : std::string_view::npos;
        if (semicolon == std::string_view::npos) {
            out.push_back(value[i]);
            continue;
        }
        std::string_view name = value.substr(i + 1, semicolon - i - 1);
        bool decoded = false;
        for (const auto& named : kNamed)
            if (name == named.name) {
                out.push_back(named.text);
                decoded = true;
            }
        // "&#x41;" reads "41" in base 16 and "&#65;" reads "65" in base 10, both giving 'A'. Empty
        // digits, trailing characters, zero, values above 0x10FFFF and surrogates are not decoded.
        if (!decoded && name.size() > 1 && name[0] == '#') {
            bool hex = Lower(name[1]) == 'x';
            std::string_view digits = name.substr(hex ? 2 : 1);
            std::uint32_t cp = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            if (ec == std::errc() && end == digits.data() + digits.size() && !digits.empty() && cp > 0 &&
                cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF)) {
                AppendUtf8(out, cp);
                decoded = true;
            }
        }
        // When nothing decodes, only the '&' is written and the scan resumes at the next byte, so
        // the rest of the reference comes out as plain text.
        if (decoded)
            i = semicolon;
        else
            out.push_back('&');
    }
    return out;
}

} // namespace

std::vector<THtmlLink> HtmlLinks(std::string_view html) {
    std::vector<THtmlLink> links;
    std::size_t i = 0;
    while ((i = html.find('<', i)) != std::string_view::npos) {
        if (html.substr(i, 4) == "<!--") {
            auto end = html.find("-->", i + 4);
            // A comment with no "-->" ends the scan, so no link after it is reported.
            if (end == std::string_view::npos)
                break;
            i = end + 3;
            continue;
        }
        ++i;
        // Requires a single 'a' followed by whitespace or '>'. This rejects "<abbr" and "</a>",
        // and also "<a" at the very end of the text.
        if (i + 1 >= html.size() || Lower(html[i]) != 'a' || !(IsSpace(html[i + 1]) || html[i + 1] == '>')) {
            continue;
        }
        ++i;
        THtmlLink link;
        bool hasHref = false;
        // Attributes up to the tag's end.
        while (i < html.size() && html[i] != '>') {
            if (IsSpace(html[i]) || html[i] == '/') {
                ++i;
                continue;
            }
            std::size_t nameStart = i;
            while (i < html.size() && !IsSpace(html[i]) && html[i] != '=' && html[i] != '>' && html[i] != '/')
                ++i;
            std::string_view name = html.substr(nameStart, i - nameStart);
            while (i < html.size() && IsSpace(html[i]))
                ++i;
            std::string_view value;
            // An attribute with no '=' keeps an empty value, so a bare "href" still yields a link.
            if (i < html.size() && html[i] == '=') {
                ++i;
                while (i < html.size() && IsSpace(html[i]))
                    ++i;
                if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
                    char quote = html[i++];
                    auto end = html.find(quote, i);
                    // An unclosed quote runs to the end of the text; i then passes the end and
                    // both loops stop.
                    if (end == std::string_view::npos)
                        end = html.size();
                    value = html.substr(i, end - i);
                    i = end + 1;
                } else {
                    std::size_t valueStart = i;
                    // Unquoted values end only at whitespace or '>', so a '/' becomes part of
                    // them.
                    while (i < html.size() && !IsSpace(html[i]) && html[i] != '>')
                        ++i;
                    value = html.substr(valueStart, i - valueStart);
                }
            }
            // The first of duplicate attributes counts.
            if (EqualsNoCase(name, "href") && !hasHref) {
                link.href = DecodeReferences(value);
                hasHref = true;
            } else if (EqualsNoCase(name, "target") && link.target.empty()) {
                link.target = DecodeReferences(value);
            }
        }
        if (hasHref)
            links.push_back(std::move(link));
    }
    return links;
}

// "_blank" gives true; "", "_SELF" and "_Top" give false.
bool OpensNewWindow(std::string_view target) {
    return !target.empty() && !EqualsNoCase(target, "_self") && !EqualsNoCase(target, "_parent") &&
           !EqualsNoCase(target, "_top");
}

} // namespace subvane
