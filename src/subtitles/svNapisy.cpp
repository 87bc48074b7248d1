// The subtitle document, decoding, format recognition, units and the clean-up steps.
#include "subtitles/svNapisy.h"

#include "platform/CodePage.h"
#include "settings/Settings.h"
#include "subtitles/md5.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <istream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace subvane {

using namespace napisy_detail;

namespace {

// The footer text F: the service's web address, then the fixed words; its two lines are separated the
// way the format separates a unit's lines (CR LF in SubRip, where "|" is text).
std::string TekstStopki(TTypNapisow typ) {
    return Setting(ustawienia::adres_stopki) + " - nowa jakość napisów." + (typ == tnSRT ? "\r\n" : "|") +
           "Napisy zostały specjalnie dopasowane do Twojej wersji filmu.";
}

// Everything after the current position of a stream, bounded by kMaksRozmiarNapisow.
std::string ReadRest(std::istream& stream) {
    std::string bytes;
    char buffer[65536];
    while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(stream.gcount()));
        if (bytes.size() > kMaksRozmiarNapisow)
            throw std::runtime_error("Plik napisów jest za duży");
    }
    return bytes;
}

std::string ErrnoText(const std::string& what, const std::filesystem::path& path) {
    return what + " \"" + path.string() + "\": " + std::strerror(errno);
}

// A SubRip cue's text from the lines between its timing line and the next cue: the lines joined by
// CR LF, without the empty ones and those of spaces alone (a cue's text never holds one; between the
// blocks they only separate).
std::string TekstBlokuSRT(std::string_view block) {
    std::string text;
    text.reserve(block.size());
    for (std::size_t start = 0; start < block.size();) {
        std::size_t end = std::min(block.find("\r\n", start), block.size());
        std::string_view line = block.substr(start, end - start);
        if (line.find_first_not_of(" \t") != std::string_view::npos)
            text.append(text.empty() ? "" : "\r\n").append(line);
        start = end + 2;
    }
    return text;
}

// The greatest start among the last ten of the units `wlicz` takes.
template <typename Pred> std::int32_t NajpozniejszyStart(const std::vector<TUNP>& units, Pred wlicz) {
    std::int32_t greatest = 0;
    bool any = false;
    int counted = 0;
    for (std::size_t i = units.size(); i-- > 0 && counted < 10;) {
        if (!wlicz(i))
            continue;
        greatest = any ? std::max(greatest, units[i].Pocz) : units[i].Pocz;
        any = true;
        ++counted;
    }
    return greatest;
}

// "hh:mm:ss" of a time in milliseconds, rounded to whole seconds.
std::string CzasSformatowany(std::int32_t ms) {
    std::int64_t t = RoundHalfEven(ms / 1000.0);
    char text[64];
    std::snprintf(text, sizeof text, "%.2lld:%.2lld:%.2lld", static_cast<long long>(t / 3600),
                  static_cast<long long>(t / 60 % 60), static_cast<long long>(t % 60));
    return text;
}

// Bit 7 of every byte of `w` that equals `b` (exact, no false positives).
inline std::uint64_t BytesEqual(std::uint64_t w, unsigned char b) {
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    std::uint64_t x = w ^ (0x0101010101010101ull * b);
    return ~(((x & low7) + low7) | x | low7);
}

inline std::uint64_t Word(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native == std::endian::big)
        w = __builtin_bswap64(w); // byte k of the text is always bits 8k..8k+7
    return w;
}

// True when the text holds "nowa j" in any ASCII case (found at its "j", a rare letter).
bool ZawieraNowaJ(std::string_view text) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    auto at = [&](std::size_t j) {
        if (j < 5)
            return false;
        for (std::size_t k = 0; k < 5; ++k)
            if (lower(text[j - 5 + k]) != "nowa "[k])
                return false;
        return true;
    };
    for (char j : {'j', 'J'}) {
        for (std::size_t i = text.find(j); i != std::string_view::npos; i = text.find(j, i + 1))
            if (at(i))
                return true;
    }
    return false;
}

// True when every CR is followed by LF and every LF follows a CR.
bool OnlyCrLf(std::string_view text) {
    const std::size_t n = text.size();
    std::uint64_t carry = 0; // 0x80 when the previous word ended with CR
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w = Word(text.data() + i);
        std::uint64_t cr = BytesEqual(w, '\r'), lf = BytesEqual(w, '\n');
        if (lf != ((cr << 8) | carry))
            return false;
        carry = cr >> 56;
    }
    for (; i < n; ++i) {
        bool isLf = text[i] == '\n';
        if (isLf != (carry != 0))
            return false;
        carry = text[i] == '\r' ? 0x80 : 0;
    }
    return carry == 0;
}

// Every line break (CR LF, lone CR, lone LF) as CR LF, and a non-empty text ending with one. A text
// that is already so is kept as it is.
std::string NormalizeLineBreaks(std::string text) {
    if (OnlyCrLf(text)) {
        if (!text.empty() && text.back() != '\n')
            text.append("\r\n");
        return text;
    }
    std::string joined;
    joined.reserve(text.size() + text.size() / 32 + 2);
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        joined.append(text, start, i - start).append("\r\n");
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        joined.append(text, start, std::string::npos).append("\r\n");
    return joined;
}

// Where "^" in multi-line mode can match in a normalised text under the any-newline convention: at
// the start and after every line feed, VT, FF, NEL, LS and PS.
std::vector<std::uint32_t> LineStarts(std::string_view text) {
    std::vector<std::uint32_t> starts;
    starts.reserve(text.size() / 16 + 1);
    starts.push_back(0);
    const std::size_t n = text.size();
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        for (std::uint64_t lf = BytesEqual(Word(text.data() + i), '\n'); lf; lf &= lf - 1)
            starts.push_back(
                static_cast<std::uint32_t>(i + static_cast<std::size_t>(std::countr_zero(lf)) / 8 + 1));
    for (; i < n; ++i)
        if (text[i] == '\n')
            starts.push_back(static_cast<std::uint32_t>(i + 1));
    // The other line breaks are rare: found apart and merged in.
    const std::size_t lineFeeds = starts.size();
    auto each = [&](char c, auto&& onHit) {
        for (std::size_t at = text.find(c); at != std::string_view::npos; at = text.find(c, at + 1))
            onHit(at);
    };
    auto byteAt = [&](std::size_t k) { return k < n ? static_cast<unsigned char>(text[k]) : 0u; };
    each('\x0B', [&](std::size_t at) { starts.push_back(static_cast<std::uint32_t>(at + 1)); });
    each('\x0C', [&](std::size_t at) { starts.push_back(static_cast<std::uint32_t>(at + 1)); });
    each('\xC2', [&](std::size_t at) {
        if (byteAt(at + 1) == 0x85)
            starts.push_back(static_cast<std::uint32_t>(at + 2));
    });
    each('\xE2', [&](std::size_t at) {
        if (byteAt(at + 1) == 0x80 && (byteAt(at + 2) == 0xA8 || byteAt(at + 2) == 0xA9))
            starts.push_back(static_cast<std::uint32_t>(at + 3));
    });
    if (starts.size() > lineFeeds) {
        std::sort(starts.begin() + static_cast<std::ptrdiff_t>(lineFeeds), starts.end());
        std::inplace_merge(starts.begin(), starts.begin() + static_cast<std::ptrdiff_t>(lineFeeds),
                           starts.end());
    }
    return starts;
}

// True when "^" in multi-line mode matches at `at` of a normalised text (see LineStarts).
bool PoczatekLinii(std::string_view t, std::size_t at) {
    auto before = [&](std::string_view s) {
        return at >= s.size() && t.substr(at - s.size(), s.size()) == s;
    };
    return at == 0 || before("\n") || before("\v") || before("\f") || before("\xC2\x85") ||
           before("\xE2\x80\xA8") || before("\xE2\x80\xA9");
}

// How the SubRip recogniser starts: a counter line, then the timing line.
constexpr std::string_view kPoczatekSRT = "^(?:\\x{FEFF})?[ \\t]*[0-9]+[ \\t]*\\r\\n([0-9]";

// A quick test that every match of a "^"-led recogniser passes at its start, read off the pattern's
// beginning ("^{", "^\\[", "^([0-9]{1,2}):", the SubRip counter line); patterns it does not know are
// tried at every line start.
using TSzybkiTest = bool (*)(std::string_view text, std::size_t at);
TSzybkiTest QuickTest(std::string_view pattern) {
    if (pattern.starts_with("^{"))
        return [](std::string_view t, std::size_t at) { return t[at] == '{'; };
    if (pattern.starts_with("^\\["))
        return [](std::string_view t, std::size_t at) { return t[at] == '['; };
    if (pattern.starts_with("^([0-9]{1,2}):([0-9]{1,2}):([0-9]{1,2})[:;= ]"))
        return [](std::string_view t, std::size_t at) {
            auto digit = [&](std::size_t k) { return k < t.size() && t[k] >= '0' && t[k] <= '9'; };
            auto number = [&](std::size_t& k) { // one or two digits
                if (!digit(k))
                    return false;
                k += digit(k + 1) ? 2 : 1;
                return true;
            };
            std::size_t k = at;
            return number(k) && k < t.size() && t[k++] == ':' && number(k) && k < t.size() && t[k++] == ':' &&
                   number(k) && k < t.size() && std::string_view(":;= ").find(t[k]) != std::string_view::npos;
        };
    if (pattern.starts_with(kPoczatekSRT))
        return [](std::string_view t, std::size_t at) { // [BOM] [ \t]* digits [ \t]* CR LF digit
            auto is = [&](std::size_t k, char c) { return k < t.size() && t[k] == c; };
            auto digit = [&](std::size_t k) { return k < t.size() && t[k] >= '0' && t[k] <= '9'; };
            auto blanks = [&](std::size_t& k) {
                while (is(k, ' ') || is(k, '\t'))
                    ++k;
            };
            std::size_t k = at;
            if (t.substr(k, 3) == "\xEF\xBB\xBF")
                k += 3;
            blanks(k);
            if (!digit(k))
                return false;
            while (digit(k))
                ++k;
            blanks(k);
            return is(k, '\r') && is(k + 1, '\n') && digit(k + 2);
        };
    return [](std::string_view, std::size_t) { return true; };
}

} // namespace

namespace napisy_detail {

// Every match of one recogniser, counted as successive non-overlapping matches from the start, with
// the offsets of all its groups.
TDopasowania Dopasuj(const TPattern& recogniser, std::string_view text,
                     std::vector<std::uint32_t>& lineStarts) {
    const TRegex regex(recogniser.PatternStr, recogniser.Options);
    const std::string_view pattern = recogniser.PatternStr;
    TDopasowania found;
    found.groups = regex.GroupCount() + 1;
    auto keep = [&](const TRegex::TMatch& m) {
        for (int g = 0; g < found.groups; ++g) {
            found.offsets.push_back(static_cast<std::uint32_t>(m.Begin(g)));
            found.offsets.push_back(static_cast<std::uint32_t>(std::max(m.Begin(g), m.End(g))));
        }
        ++found.count;
    };
    if (!regex.StartsAtLineStart()) {
        regex.ForEachMatch(text, keep, true);
        return found;
    }
    // A "^"-led pattern can only match at a line start: trying it there alone, anchored, finds the same
    // successive matches as the search through the whole text, without the search.
    std::size_t end = 0;
    TRegex::TMatch m;
    auto tryAt = [&](std::size_t start) {
        if (start >= end && regex.MatchAt(text, start, m)) {
            keep(m);
            end = std::max(m.End(0), start + 1);
        }
    };
    if (char first = pattern.starts_with("^{") ? '{' : pattern.starts_with("^\\[") ? '[' : '\0') {
        // A pattern that starts with one character: its occurrences that begin a line.
        for (std::size_t at = text.find(first); at != std::string_view::npos; at = text.find(first, at + 1))
            if (PoczatekLinii(text, at))
                tryAt(at);
        return found;
    }
    if (lineStarts.empty())
        lineStarts = LineStarts(text);
    auto test = QuickTest(pattern);
    for (std::uint32_t start : lineStarts)
        if (start < text.size() && test(text, start))
            tryAt(start);
    return found;
}

std::int64_t RoundHalfEven(double x) {
    if (std::isnan(x))
        return 0;
    if (x >= 9.2e18)
        return std::numeric_limits<std::int64_t>::max();
    if (x <= -9.2e18)
        return std::numeric_limits<std::int64_t>::min();
    double floor = std::floor(x);
    double diff = x - floor;
    auto r = static_cast<std::int64_t>(floor);
    if (diff > 0.5 || (diff == 0.5 && (r & 1) != 0))
        ++r;
    return r;
}

std::int32_t Wrap32(std::int64_t x) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(x)));
}

std::int32_t StrToIntDef0(std::string_view digits) {
    if (digits.empty() || digits.size() > 10)
        return 0;
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    return value > std::numeric_limits<std::int32_t>::max() ? 0 : static_cast<std::int32_t>(value);
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

} // namespace napisy_detail

const char* NazwaFormatu(TTypNapisow typ) {
    switch (typ) {
    case tnMDVD:
        return "MicroDVD";
    case tnMPL2:
        return "MPL2";
    case tnSRT:
        return "SRT";
    case tnTMPLAYER:
        return "TMPlayer";
    default:
        return "Nieznany";
    }
}

TNapisy::TNapisy(double aFPS) : FFPS(aFPS), FFPS_new(aFPS) {}

const std::vector<TPattern>& TNapisy::Patterns() {
    static const std::vector<TPattern> recognisers{
        {tnMDVD, "^{([0-9]+)}{([0-9]*)}([^\\n\\r]*)", preCaseLess | preMultiLine},
        {tnMPL2, "^\\[([0-9]+)\\]\\[([0-9]*)\\]([^\\n\\r]*)", preCaseLess | preMultiLine},
        {tnTMPLAYER, "^([0-9]{1,2}):([0-9]{1,2}):([0-9]{1,2})[:;= ]([^\\n\\r]*)", preCaseLess | preMultiLine},
        // SubRip: where a cue starts, a counter line (spaces around the number allowed) and a timing line
        // (anything after the end time allowed, such as position fields). The text runs to the next cue.
        {tnSRT,
         "^(?:\\x{FEFF})?[ \\t]*[0-9]+[ \\t]*\\r\\n([0-9]{1,2}):([0-9]{1,2}):([0-9]{1,2}),([0-9]{1,3}) --> "
         "([0-9]{1,2}):([0-9]{1,2}):([0-9]{1,2}),([0-9]{1,3})(?![0-9])[^\\r\\n]*\\r\\n",
         preCaseLess | preMultiLine},
    };
    return recognisers;
}

void TNapisy::LoadFromFile(const std::filesystem::path& FileName) {
    int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error(ErrnoText("Nie można otworzyć pliku", FileName));
    std::string bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        throw std::runtime_error(ErrnoText("Nie można otworzyć pliku", FileName));
    }
    if (st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) <= kMaksRozmiarNapisow)
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    for (;;) {
        char buffer[65536];
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            std::string message = ErrnoText("Nie można odczytać pliku", FileName);
            ::close(fd);
            throw std::runtime_error(message);
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > kMaksRozmiarNapisow) {
            ::close(fd);
            throw std::runtime_error("Plik napisów jest za duży: \"" + FileName.string() + "\"");
        }
    }
    ::close(fd);
    LoadFromBytes(bytes);
    Path = FileName.string();
}

void TNapisy::LoadFromStream(std::istream& Stream) {
    std::streampos start = Stream.tellg();
    std::string bytes = ReadRest(Stream);
    if (start == std::streampos(0) || start == std::streampos(-1))
        return Load(bytes, bytes);
    // The hash covers the whole stream, also what lies before the position the text starts at.
    Stream.clear();
    Stream.seekg(0);
    std::string whole = Stream ? ReadRest(Stream) : bytes;
    Load(bytes, whole);
}

void TNapisy::LoadFromBytes(std::string_view bytes) {
    Load(bytes, bytes);
}

void TNapisy::Load(std::string_view bytes, std::string_view hashed) {
    // A large file is hashed on a second thread while the text is parsed.
    constexpr std::size_t kOsobnyWatekOd = 256 * 1024;
    std::future<std::string> digest;
    if (hashed.size() >= kOsobnyWatekOd) {
        try {
            digest = std::async(std::launch::async, [hashed] { return MD5DigestToHex(MD5OfBytes(hashed)); });
        } catch (const std::system_error&) {
            // no thread to be had: hashed below on this one
        }
    }
    std::string text = DecodeText(bytes, AnsiCodePage());
    Parse(std::move(text));
    hash = digest.valid() ? digest.get() : MD5DigestToHex(MD5OfBytes(hashed));
}

void TNapisy::Parse(std::string text) {
    FOrginal = NormalizeLineBreaks(std::move(text));

    // Format detection: the recogniser with the most matches; a later one wins only with more. The
    // matches of the one kept so far are remembered, so the winner's text is not searched again.
    FUNP.clear();
    FDodanaStopka.clear();
    FTypNapisow = tnUnknown;
    std::vector<std::uint32_t> lineStarts;
    TDopasowania best;
    for (const auto& pattern : Patterns()) {
        TDopasowania found = Dopasuj(pattern, FOrginal, lineStarts);
        if (found.count > best.count) {
            best = std::move(found);
            best.typ = pattern.TypNapisow;
        }
    }
    if (best.count < 1)
        return;
    FTypNapisow = FTypNapisowNew = best.typ;
    FUNP.reserve(best.count + 4);
    const bool naglowek = ReadUnits(best);

    UsunLinieFPS(naglowek);
    if (!SzukajStopki(true)) {
        DodajStopke();
        DodanoStopke = true;
    }
    UzupelnijKonce();
}

bool TNapisy::ReadUnits(const TDopasowania& found) {
    const std::string_view text = FOrginal;
    const int width = 2 * found.groups;
    bool naglowek = false;
    for (std::size_t k = 0; k < found.count; ++k) {
        const std::uint32_t* ov = found.offsets.data() + k * static_cast<std::size_t>(width);
        auto group = [&](int g) { return text.substr(ov[2 * g], ov[2 * g + 1] - ov[2 * g]); };
        auto num = [&](int g) { return StrToIntDef0(group(g)); };
        switch (found.typ) {
        case tnMDVD: {
            std::int32_t pocz = 0, konc = 0;
            if (FFPS > 0) {
                pocz = Wrap32(RoundHalfEven(num(1) / FFPS * 1000));
                konc = Wrap32(RoundHalfEven(num(2) / FFPS * 1000));
            }
            if (pocz >= 0) {
                if (FUNP.empty())
                    naglowek = num(1) <= 1 && num(2) <= 1; // where the frame-rate line stands: {1}{1}
                FUNP.emplace_back(pocz, konc, std::string(group(3)));
            }
            break;
        }
        case tnMPL2:
            FUNP.emplace_back(Wrap32(std::int64_t{num(1)} * 100), Wrap32(std::int64_t{num(2)} * 100),
                              std::string(group(3)));
            break;
        case tnTMPLAYER:
            FUNP.emplace_back(num(3) * 1000 + num(2) * 60000 + num(1) * 3600000, 0, std::string(group(4)));
            break;
        case tnSRT: {
            auto time = [&](int g) {
                return (num(g) * 3600 + num(g + 1) * 60 + num(g + 2)) * 1000 + num(g + 3);
            };
            // The text runs from the timing line to the next cue's counter line.
            const std::size_t from = ov[1], to = k + 1 < found.count ? ov[width] : text.size();
            FUNP.emplace_back(time(1), time(5), TekstBlokuSRT(text.substr(from, to - from)));
            break;
        }
        default:
            break;
        }
    }
    return naglowek;
}

void TNapisy::UsunLinieFPS(bool naglowek) {
    // Only a MicroDVD line in the frame-rate line's place is one: elsewhere a first subtitle that is a
    // number ("1984") is a subtitle.
    if (!naglowek || FUNP.size() <= 1)
        return;
    TRegex liczba("^[0-9]*[.,]{0,1}[0-9]*$", 0, false);
    if (liczba.CountMatches(FUNP.front().Napis, true) == 1)
        FUNP.erase(FUNP.begin());
}

bool TNapisy::StopkaIstnieje() const {
    return SzukajStopki(false);
}

bool TNapisy::SzukajStopki(bool jednostkiZTekstu) const {
    const std::string domena = EscapeRegexKeepingDots(LowerCase(Setting(ustawienia::domena)));
    TRegex stopka(".*" + domena + ".*nowa jakość napisów.*", preCaseLess | preMultiLine);
    // While the units are pieces of the loaded text, a footer in one of them is also found in the
    // text (lower case does not change a caseless match), so a text without one needs no unit walk.
    // Whether a line holds one does not depend on the leading and trailing ".*", which only slow the
    // search through a whole text down.
    // "nowa j" has no letter with a caseless partner beyond ASCII, so a text without it in any ASCII
    // case holds no footer; this search is much quicker than the pattern's.
    if (jednostkiZTekstu) {
        if (!ZawieraNowaJ(FOrginal) ||
            !TRegex(domena + ".*nowa jakość napisów", preCaseLess | preMultiLine).Matches(FOrginal, true))
            return false;
    }
    return std::any_of(FUNP.begin(), FUNP.end(),
                       [&](const TUNP& unit) { return stopka.Matches(LowerCase(unit.Napis), true); });
}

void TNapisy::DodajStopke() {
    if (FUNP.size() <= 10)
        return;
    const std::string F = TekstStopki(FTypNapisow);
    // The extra text's lines, "|" between them, the way SubRip has them where it is SubRip.
    std::string E = DodatkowaStopka;
    if (FTypNapisow == tnSRT) {
        std::replace(E.begin(), E.end(), '|', '\n');
        E = TekstBlokuSRT(NormalizeLineBreaks(std::move(E)));
    }
    const std::int64_t L = FUNP.back().Pocz;
    const std::int64_t P0 = FUNP.front().Pocz;

    bool found = false, extra = false;
    std::size_t position = 0;
    std::int64_t S = 0;
    if (P0 > 5000) {
        found = true;
        extra = !E.empty() && P0 > 7000;
        S = extra ? P0 - 6000 : P0 - 4000;
    } else {
        const std::int64_t latestStart = L < 2'700'000 ? 2'400'000 : 4'800'000;
        const std::int64_t minimumGap = L < 2'700'000 ? 4000 : 20'000;
        std::int64_t previousEnd = 0;
        for (std::size_t i = 0; i < FUNP.size(); ++i) {
            const TUNP& unit = FUNP[i];
            if (unit.Pocz > latestStart)
                break;
            std::int64_t gap = unit.Pocz - previousEnd;
            if (gap > minimumGap) {
                found = true;
                position = i;
                extra = !E.empty() && gap > 6000;
                S = extra ? unit.Pocz - 6000 : unit.Pocz - 4000;
                break;
            }
            previousEnd = unit.Pocz < unit.Konc ? unit.Konc : std::int64_t{unit.Pocz} + 2000;
        }
    }
    if (found) {
        auto at = FUNP.insert(FUNP.begin() + static_cast<std::ptrdiff_t>(position),
                              TUNP(Wrap32(S), Wrap32(S + 3950), F));
        FDodanaStopka.push_back(position);
        if (extra) {
            FUNP.insert(at + 1, TUNP(Wrap32(S + 4050), Wrap32(S + 5850), E));
            FDodanaStopka.push_back(position + 1);
        }
    }

    TUNP& last = FUNP.back();
    if (last.Konc < last.Pocz)
        last.Konc = Wrap32(std::int64_t{last.Pocz} + 2000);
    const std::int64_t T = last.Konc;
    const std::int64_t start = T < 2'700'000 ? T + 1000 : T + 9000;
    FDodanaStopka.push_back(FUNP.size());
    FUNP.emplace_back(Wrap32(start), Wrap32(start + 3950), F);
}

void TNapisy::UzupelnijKonce() {
    auto duration = [](const std::string& text) {
        std::int64_t d = RoundHalfEven(static_cast<double>(Utf16Length(text)) * 1000 / 15);
        return std::clamp<std::int64_t>(d, 1000, 4000);
    };
    for (std::size_t i = 0; i < FUNP.size(); ++i) {
        TUNP& unit = FUNP[i];
        if (unit.Pocz <= unit.Konc)
            continue;
        std::int64_t end = std::int64_t{unit.Pocz} + duration(unit.Napis);
        if (i + 1 < FUNP.size())
            end = std::min<std::int64_t>(end, FUNP[i + 1].Pocz);
        unit.Konc = Wrap32(end);
    }
}

std::int32_t TNapisy::czas_trwania_msec() const {
    if (FTypNapisow == tnUnknown)
        return 0;
    return NajpozniejszyStart(FUNP, [](std::size_t) { return true; });
}

std::string TNapisy::czas_trwania_sformatowany() const {
    return FTypNapisow == tnUnknown ? "00:00:00" : CzasSformatowany(czas_trwania_msec());
}

std::vector<bool> TNapisy::JednostkiStopki() const {
    std::vector<bool> stopka(FUNP.size(), false);
    for (std::size_t i : FDodanaStopka)
        if (i < stopka.size()) // units replaced since the parse hold no added footer
            stopka[i] = true;
    const std::string domena = EscapeRegexKeepingDots(LowerCase(Setting(ustawienia::domena)));
    const TRegex linia(domena + ".*nowa jakość napisów", preCaseLess | preMultiLine);
    for (std::size_t i = 0; i < FUNP.size(); ++i)
        stopka[i] = stopka[i] || linia.Matches(FUNP[i].Napis, true);
    return stopka;
}

std::size_t TNapisy::LiczbaNapisow() const {
    const std::vector<bool> stopka = JednostkiStopki();
    return static_cast<std::size_t>(std::count(stopka.begin(), stopka.end(), false));
}

std::int32_t TNapisy::czas_trwania_napisow_msec() const {
    if (FTypNapisow == tnUnknown)
        return 0;
    const std::vector<bool> stopka = JednostkiStopki();
    return NajpozniejszyStart(FUNP, [&](std::size_t i) { return !stopka[i]; });
}

std::string TNapisy::czas_trwania_napisow_sformatowany() const {
    return FTypNapisow == tnUnknown ? "00:00:00" : CzasSformatowany(czas_trwania_napisow_msec());
}

void TNapisy::UstawKolejnyFormat(int skok) {
    int v = static_cast<int>(FTypNapisowNew) + skok;
    if (v <= 0)
        v = tnTMPLAYER;
    else if (v > 4)
        v = tnMDVD;
    FTypNapisowNew = static_cast<TTypNapisow>(v);
}

TTypNapisow TypNapisowZUstawienia(int format_napisow, TTypNapisow current) {
    switch (format_napisow) {
    case 1:
        return tnSRT;
    case 2:
        return tnMDVD;
    case 3:
        return tnMPL2;
    case 4:
        return tnTMPLAYER;
    default:
        return current;
    }
}

} // namespace subvane
