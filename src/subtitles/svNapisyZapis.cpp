// The document written in a format and an encoding, into a stream or a file.
#include "platform/AtomicFile.h"
#include "platform/FileAttributes.h"
#include "platform/Folder.h"
#include "settings/Settings.h"
#include "subtitles/SubtitleMarkup.h"
#include "subtitles/svNapisy.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace subvane {

using namespace napisy_detail;
namespace fs = std::filesystem;

namespace {

// Small writers into a local buffer: a line's numbers are put together there and appended at once.
char* PutInt(char* p, std::int64_t value) {
    return std::to_chars(p, p + 24, value).ptr;
}

// "%0.2d" / "%0.3d": at least `width` digits, a minus sign before them.
char* PutPadded(char* p, std::int64_t value, int width) {
    if (value >= 0 && value < 10 && width == 2) {
        *p++ = '0';
        *p++ = static_cast<char>('0' + value);
        return p;
    }
    if (value >= 10 && value < 100 && width == 2) {
        *p++ = static_cast<char>('0' + value / 10);
        *p++ = static_cast<char>('0' + value % 10);
        return p;
    }
    if (value >= 0 && value < 1000 && width == 3) {
        *p++ = static_cast<char>('0' + value / 100);
        *p++ = static_cast<char>('0' + value / 10 % 10);
        *p++ = static_cast<char>('0' + value % 10);
        return p;
    }
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    if (value < 0)
        *p++ = '-';
    for (auto n = end - digits; n < width; ++n)
        *p++ = '0';
    return std::copy(digits, end, p);
}

// "hh:mm:ss" with the hours not wrapping at 24 (truncating integer arithmetic).
char* PutClock(char* p, std::int64_t ms) {
    p = PutPadded(p, ms / 3'600'000, 2);
    *p++ = ':';
    p = PutPadded(p, ms / 60'000 % 60, 2);
    *p++ = ':';
    return PutPadded(p, ms / 1000 % 60, 2);
}

char* PutText(char* p, std::string_view text) {
    return std::copy(text.begin(), text.end(), p);
}

// The longest file name the folder's file system takes (143 bytes on an eCryptfs home, 255 on most).
std::size_t NameMax(const TFolder& folder) {
    const long max = ::fpathconf(folder.Fd(), _PC_NAME_MAX);
    return max > 0 ? static_cast<std::size_t>(max) : NAME_MAX;
}

// The first `bytes` bytes of `text`, or fewer so as not to split a UTF-8 character.
std::string_view Utf8Prefix(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes)
        return text;
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
        --bytes;
    return text.substr(0, bytes);
}

// "name (N).ext" with the smallest free N from 2 upward. A name the file system cannot hold has its
// "name" shortened (by bytes, at a whole character) until the number and the extension fit; nothing
// when even that is not possible.
std::optional<std::string> WolnaNazwa(const TFolder& folder, const std::string& name,
                                      const std::string& ext) {
    const std::size_t nameMax = NameMax(folder);
    for (long n = 2;; ++n) {
        const std::string numbered = " (" + std::to_string(n) + ")." + ext;
        if (numbered.size() >= nameMax)
            return std::nullopt;
        std::string candidate = std::string(Utf8Prefix(name, nameMax - numbered.size())) + numbered;
        if (!folder.Exists(candidate))
            return candidate;
    }
}

// Writes `bytes` to `target`, the user's file already there kept under a numbered name. The older file
// gets its second name first and `target` is replaced in one step, so `target` holds the older or the
// newer content at every moment, also when the program is killed in between; a failed write takes the
// second name back. On a file system without hard links the older file is moved instead. When the
// older file cannot be kept the save does not go on: it would write over the user's file.
void ZapiszZachowujac(const TFolder& folder, const std::string& target, const std::string& name,
                      const std::string& ext, std::string_view bytes, mode_t mode) {
    const std::optional<std::string> numbered = WolnaNazwa(folder, name, ext);
    const int fd = folder.Fd();
    const bool linked = numbered && ::linkat(fd, target.c_str(), fd, numbered->c_str(), 0) == 0;
    if (!linked && (!numbered || ::renameat(fd, target.c_str(), fd, numbered->c_str()) != 0)) {
        const int err = errno;
        const std::string why = numbered
                                    ? "\"" + *numbered + "\": " + std::strerror(err)
                                    : std::string("nazwa z numerem kopii byłaby za długa dla systemu plików");
        throw std::runtime_error("Nie zapisano napisów: nie udało się zachować istniejącego pliku \"" +
                                 (folder / target).string() + "\" pod nową nazwą (" + why + ").");
    }
    try {
        WriteFileAtomically(folder, target, bytes, mode);
    } catch (...) {
        if (linked)
            ::unlinkat(fd, numbered->c_str(), 0);
        throw;
    }
}

} // namespace

std::string TNapisy::Generuj(TTypNapisow typ) const {
    std::string out;
    out.reserve(FOrginal.size() + FUNP.size() * 24 + 64);
    char line[160];
    TMarkupTranslator markup(FTypNapisow, typ);
    switch (typ) {
    case tnMDVD: {
        if (FFPS == 0)
            throw std::runtime_error("FPS=0");
        // "." whatever the locale: to_chars never looks at one.
        char* p = PutText(line, "{1}{1}");
        p = std::to_chars(p, line + sizeof line, FFPS, std::chars_format::general, 15).ptr;
        out.append(line, PutText(p, "\r\n"));
        for (const auto& unit : FUNP) {
            p = PutText(line, "{");
            p = PutInt(p, RoundHalfEven(static_cast<double>(unit.Pocz) * FFPS / 1000));
            p = PutText(p, "}{");
            p = PutInt(p, RoundHalfEven(static_cast<double>(unit.Konc) * FFPS / 1000));
            out.append(line, PutText(p, "}"));
            markup.Append(out, unit.Napis);
            out.append("\r\n");
        }
        break;
    }
    case tnMPL2:
        for (const auto& unit : FUNP) {
            char* p = PutText(line, "[");
            p = PutInt(p, RoundHalfEven(unit.Pocz / 100.0));
            p = PutText(p, "][");
            p = PutInt(p, RoundHalfEven(unit.Konc / 100.0));
            out.append(line, PutText(p, "]"));
            markup.Append(out, unit.Napis);
            out.append("\r\n");
        }
        break;
    case tnSRT: {
        std::int64_t number = 0;
        for (const auto& unit : FUNP) {
            char* p = PutInt(line, ++number);
            p = PutText(p, "\r\n");
            p = PutClock(p, unit.Pocz);
            *p++ = ',';
            p = PutPadded(p, unit.Pocz % 1000, 3);
            p = PutText(p, " --> ");
            p = PutClock(p, unit.Konc);
            *p++ = ',';
            p = PutPadded(p, unit.Konc % 1000, 3);
            out.append(line, PutText(p, "\r\n"));
            markup.Append(out, unit.Napis);
            out.append("\r\n\r\n");
        }
        break;
    }
    case tnTMPLAYER:
        for (const auto& unit : FUNP) {
            char* p = PutClock(line, unit.Pocz);
            out.append(line, PutText(p, ":"));
            markup.Append(out, unit.Napis);
            out.append("\r\n");
        }
        break;
    default:
        return FOrginal;
    }
    return out;
}

std::string TNapisy::Tekst(TTypNapisow typ) const {
    if (FTypNapisow == tnUnknown || typ == tnUnknown || FUNP.empty())
        return FOrginal;
    try {
        return Generuj(typ);
    } catch (const std::exception& e) {
        if (PokazKomunikat)
            PokazKomunikat(e.what());
        return FOrginal;
    }
}

std::string TNapisy::Zakoduj(TTypNapisow aTypNapisow) const {
    // A charset detector asked about an empty buffer has no verdict: the
    // intermediate encoding is UTF-8, the program's own, so nothing is lost before the target.
    std::string text = Tekst(aTypNapisow);
    std::string_view bom = ByteOrderMark(KodowanieNapisow);
    if (KodowanieNapisow == TKodowanieNapisow::UTF8) {
        text.insert(0, bom); // the program's text is UTF-8 already
        return text;
    }
    std::string ansi = KodowanieNapisow == TKodowanieNapisow::ANSI ? AnsiCodePage() : std::string();
    std::string encoded = EncodeText(text, KodowanieNapisow, ansi);
    if (!bom.empty())
        encoded.insert(0, bom);
    return encoded;
}

void TNapisy::SaveToStream(std::ostream& Stream, TTypNapisow aTypNapisow) const {
    std::string bytes = Zakoduj(aTypNapisow);
    Stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const std::string& TNapisy::RozszerzenieZapisu() const {
    static const std::string txt = "txt";
    switch (FTypNapisowNew) {
    case tnMDVD:
        return FileExtMDVD;
    case tnMPL2:
        return FileExtMPL2;
    case tnSRT:
        return FileExtSRT;
    case tnTMPLAYER:
        return FileExtTMPlayer;
    default:
        return txt;
    }
}

fs::path TNapisy::SaveToFile(const std::string& aFileName, TTypNapisow aTypNapisow, bool rewriteFile) {
    return SaveToFile(TFolder::Of(aFileName), fs::path(aFileName).filename().string(), aTypNapisow,
                      rewriteFile);
}

fs::path TNapisy::SaveToFile(const TFolder& folder, const std::string& name, TTypNapisow aTypNapisow,
                             bool rewriteFile) {
    const std::string ext = RozszerzenieZapisu();
    const std::string target = name + "." + ext;
    std::string bytes = Zakoduj(aTypNapisow);
    mode_t mode = NewFileMode();
    struct stat st {};
    const bool exists = folder.Stat(target, st);
    if (exists) {
        ClearFileAttributes(folder, target);
        if (rewriteFile && folder.Stat(target, st) && S_ISREG(st.st_mode))
            mode = st.st_mode & 07777; // an overwritten file keeps its permissions (not a link's target's)
    }
    if (exists && !rewriteFile)
        ZapiszZachowujac(folder, target, name, ext, bytes, mode);
    else
        WriteFileAtomically(folder, target, bytes, mode);
    FSubSavePath = (folder / name).string();
    return folder / target;
}

fs::path TNapisy::SaveToFile(const std::string& aFileName, bool rewriteFile) {
    return SaveToFile(aFileName, FTypNapisowNew, rewriteFile);
}

fs::path TNapisy::SaveToFile(bool rewriteFile) {
    if (FSubSavePath.empty()) // never saved: there is no "last base path" to write beside
        throw std::logic_error("Napisy nie zostały jeszcze zapisane");
    return SaveToFile(std::string(FSubSavePath), rewriteFile);
}

fs::path TNapisy::SaveToFileOrginal(const std::string& aFileName) {
    const TFolder folder = TFolder::Of(aFileName);
    const std::string name = fs::path(aFileName).filename().string();
    const std::string ext = RozszerzenieZapisu();
    const std::string target = name + "." + ext;
    std::string bytes = Utf8ToAnsi(FOrginal + "\r\n", AnsiCodePage());
    if (folder.Exists(target)) {
        ClearFileAttributes(folder, target);
        ZapiszZachowujac(folder, target, name, ext, bytes, NewFileMode());
    } else {
        WriteFileAtomically(folder, target, bytes, NewFileMode());
    }
    FSubSavePath = aFileName;
    return folder / target;
}

} // namespace subvane
