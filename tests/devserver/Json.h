#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace subvane::test {

// Just enough JSON to read the devserver's request log back in tests.
struct TJson {
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<TJson> items;       // of an array
    std::vector<std::string> names; // of an object's members, in their order
    std::vector<TJson> values;      // of an object's members

    // The member of that name; a null value when there is none.
    const TJson& operator[](std::string_view name) const {
        static const TJson none;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return values[i];
        return none;
    }
    bool Has(std::string_view name) const {
        for (const auto& n : names)
            if (n == name)
                return true;
        return false;
    }

    static TJson Parse(std::string_view text) {
        std::size_t at = 0;
        TJson value = ParseValue(text, at);
        SkipSpace(text, at);
        if (at != text.size())
            throw std::runtime_error("JSON: text after the value");
        return value;
    }

private:
    static void SkipSpace(std::string_view s, std::size_t& at) {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\n' || s[at] == '\r' || s[at] == '\t'))
            ++at;
    }
    static void Expect(std::string_view s, std::size_t& at, char c) {
        SkipSpace(s, at);
        if (at >= s.size() || s[at] != c)
            throw std::runtime_error(std::string("JSON: expected ") + c);
        ++at;
    }
    static void AppendUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    static std::uint32_t Hex4(std::string_view s, std::size_t& at) {
        if (at + 4 > s.size())
            throw std::runtime_error("JSON: short \\u escape");
        std::uint32_t v = static_cast<std::uint32_t>(std::stoul(std::string(s.substr(at, 4)), nullptr, 16));
        at += 4;
        return v;
    }
    static std::string ParseString(std::string_view s, std::size_t& at) {
        Expect(s, at, '"');
        std::string out;
        while (at < s.size() && s[at] != '"') {
            char c = s[at++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at >= s.size())
                break;
            char e = s[at++];
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'u': {
                std::uint32_t cp = Hex4(s, at);
                if (cp >= 0xD800 && cp < 0xDC00 && at + 1 < s.size() && s[at] == '\\' && s[at + 1] == 'u') {
                    at += 2;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (Hex4(s, at) - 0xDC00);
                }
                AppendUtf8(out, cp);
                break;
            }
            default:
                out += e;
            }
        }
        Expect(s, at, '"');
        return out;
    }
    static TJson ParseValue(std::string_view s, std::size_t& at) {
        SkipSpace(s, at);
        if (at >= s.size())
            throw std::runtime_error("JSON: no value");
        TJson v;
        char c = s[at];
        if (c == '{') {
            v.kind = Kind::Object;
            ++at;
            SkipSpace(s, at);
            if (at < s.size() && s[at] == '}') {
                ++at;
                return v;
            }
            for (;;) {
                v.names.push_back(ParseString(s, at));
                Expect(s, at, ':');
                v.values.push_back(ParseValue(s, at));
                SkipSpace(s, at);
                if (at < s.size() && s[at] == ',') {
                    ++at;
                    continue;
                }
                Expect(s, at, '}');
                return v;
            }
        }
        if (c == '[') {
            v.kind = Kind::Array;
            ++at;
            SkipSpace(s, at);
            if (at < s.size() && s[at] == ']') {
                ++at;
                return v;
            }
            for (;;) {
                v.items.push_back(ParseValue(s, at));
                SkipSpace(s, at);
                if (at < s.size() && s[at] == ',') {
                    ++at;
                    continue;
                }
                Expect(s, at, ']');
                return v;
            }
        }
        if (c == '"') {
            v.kind = Kind::String;
            v.text = ParseString(s, at);
            return v;
        }
        if (s.substr(at, 4) == "true" || s.substr(at, 5) == "false") {
            v.kind = Kind::Bool;
            v.boolean = s[at] == 't';
            at += v.boolean ? 4 : 5;
            return v;
        }
        if (s.substr(at, 4) == "null") {
            at += 4;
            return v;
        }
        std::size_t used = 0;
        v.kind = Kind::Number;
        v.number = std::stod(std::string(s.substr(at)), &used);
        at += used;
        return v;
    }
};

} // namespace subvane::test
