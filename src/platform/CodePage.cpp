#include "platform/CodePage.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace subvane {
namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

class Iconv {
public:
    Iconv(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::invalid_argument("Nieznane kodowanie znaków: " + (to == "UTF-8" ? from : to));
    }
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts as much as possible; returns false at an input sequence it cannot convert, leaving
    // `in` pointing at it.
    bool Convert(std::string_view& in, std::string& out) {
        char* inPtr = const_cast<char*>(in.data());
        size_t inLeft = in.size();
        bool ok = true;
        while (inLeft > 0) {
            char buffer[4096];
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, outPtr);
            if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
                ok = false;
                break;
            }
        }
        in = std::string_view(inPtr, inLeft);
        return ok;
    }

    void Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t cd_;
};

} // namespace

std::size_t Utf8SequenceLength(std::string_view s) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (len == 0 || lead > 0xF4 || s.size() < len)
        return 0;
    for (size_t i = 1; i < len; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    if (len == 3 && ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) >= 0xA0)))
        return 0; // overlong, or a UTF-16 surrogate
    if (len == 4 && ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) >= 0x90)))
        return 0; // overlong, or beyond U+10FFFF
    return len;
}

std::string ToUtf8(std::string_view bytes, const std::string& encoding) {
    Iconv cd("UTF-8", encoding);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    while (!cd.Convert(bytes, out)) {
        out += kReplacementUtf8; // an invalid or incomplete sequence: skip one byte and go on
        bytes.remove_prefix(1);
        cd.Reset();
    }
    return out;
}

std::string FromUtf8(std::string_view utf8, const std::string& encoding) {
    Iconv cd(encoding, "UTF-8");
    std::string out;
    out.reserve(utf8.size());
    while (!cd.Convert(utf8, out)) {
        size_t skip = Utf8SequenceLength(utf8);
        utf8.remove_prefix(skip == 0 ? 1 : skip);
        std::string_view question = "?";
        cd.Reset();
        cd.Convert(question, out);
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        size_t len = Utf8SequenceLength(bytes);
        if (len == 0)
            return false;
        bytes.remove_prefix(len);
    }
    return true;
}

std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80)
            ++units; // a lead byte or an ASCII character starts a code point
        if (c >= 0xF0)
            ++units; // four-byte sequences need a surrogate pair
    }
    return units;
}

} // namespace subvane
