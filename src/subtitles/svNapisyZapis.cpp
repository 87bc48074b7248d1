// Part 3.2: the document written in a format and an encoding, into a stream or a file.
#include "app/Settings.h"
#include "subtitles/svNapisy.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <fstream>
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

// The text with every `from` replaced by `to`.
void AppendReplacing(std::string& out, std::string_view text, std::string_view from, std::string_view to) {
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(from, start)) != std::string_view::npos; start = at + from.size())
        out.append(text.substr(start, at - start)).append(to);
    out.append(text.substr(start));
}

std::string ErrnoText(const std::string& what, const fs::path& path) {
    return what + " \"" + path.string() + "\": " + std::strerror(errno);
}

bool NameExists(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The mode a new file gets: 0666 less the process's umask (read without changing it).
mode_t NewFileMode() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("Umask:"))
            return static_cast<mode_t>(0666 & ~std::stoul(line.substr(6), nullptr, 8));
    }
    return 0644;
}

// Writes the bytes into a new file beside `target` and renames it over `target`, so that `target` is
// either the old file or the complete new one.
void ZapiszAtomowo(const fs::path& target, std::string_view bytes, mode_t mode) {
    fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string tempName = (folder / ".subvane-XXXXXX").string();
    int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error(ErrnoText("Nie można utworzyć pliku", target));
    auto fail = [&](const char* what) {
        std::string message = ErrnoText(what, target);
        ::close(fd);
        ::unlink(tempName.c_str());
        throw std::runtime_error(message);
    };
    if (::fchmod(fd, mode) != 0)
        fail("Nie można ustawić uprawnień pliku");
    for (std::size_t done = 0; done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail("Nie można zapisać pliku");
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0)
        fail("Nie można zapisać pliku");
    if (::close(fd) != 0) {
        std::string message = ErrnoText("Nie można zapisać pliku", target);
        ::unlink(tempName.c_str());
        throw std::runtime_error(message);
    }
    if (::rename(tempName.c_str(), target.c_str()) != 0) {
        std::string message = ErrnoText("Nie można zapisać pliku", target);
        ::unlink(tempName.c_str());
        throw std::runtime_error(message);
    }
}

// The read-only, hidden and system attributes of an existing file cleared: the owner may write it,
// and its name leaves the folder's ".hidden" list. Failures are ignored.
void ZdejmijAtrybuty(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
        ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);

    fs::path hiddenList = (path.parent_path().empty() ? fs::path(".") : path.parent_path()) / ".hidden";
    std::ifstream in(hiddenList, std::ios::binary);
    if (!in)
        return;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string name = path.filename().string();
    std::string kept;
    bool removed = false;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        std::size_t next = end == std::string::npos ? content.size() : end + 1;
        std::string_view line(content.data() + start,
                              (end == std::string::npos ? content.size() : end) - start);
        if (line == name ||
            (line.size() == name.size() + 1 && line.ends_with('\r') && line.starts_with(name)))
            removed = true;
        else
            kept.append(content, start, next - start);
        start = next;
    }
    if (!removed)
        return;
    struct stat listStat {};
    mode_t mode = ::stat(hiddenList.c_str(), &listStat) == 0 ? (listStat.st_mode & 07777) : NewFileMode();
    try {
        ZapiszAtomowo(hiddenList, kept, mode);
    } catch (const std::exception&) {
        // the file stays hidden, nothing else changes
    }
}

// "name (N).ext" with the smallest free N from 2 upward.
fs::path WolnaNazwa(const std::string& base, const std::string& ext) {
    for (long n = 2;; ++n) {
        fs::path candidate = base + " (" + std::to_string(n) + ")." + ext;
        if (!NameExists(candidate))
            return candidate;
    }
}

} // namespace

std::string TNapisy::Generuj(TTypNapisow typ) const {
    std::string out;
    out.reserve(FOrginal.size() + FUNP.size() * 24 + 64);
    char line[160];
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
            AppendReplacing(out, unit.Napis, "\r\n", "|");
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
            AppendReplacing(out, unit.Napis, "\r\n", "|");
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
            AppendReplacing(out, unit.Napis, "|", "\r\n");
            out.append("\r\n\r\n");
        }
        break;
    }
    case tnTMPLAYER:
        for (const auto& unit : FUNP) {
            char* p = PutClock(line, unit.Pocz);
            out.append(line, PutText(p, ":"));
            AppendReplacing(out, unit.Napis, "\r\n", "|");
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
    // The charset detector of the design, asked about an empty buffer, has no verdict: the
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
    const std::string ext = RozszerzenieZapisu();
    const fs::path target = aFileName + "." + ext;
    std::string bytes = Zakoduj(aTypNapisow);
    mode_t mode = NewFileMode();
    if (NameExists(target)) {
        ZdejmijAtrybuty(target);
        struct stat st {};
        if (!rewriteFile)
            ::rename(target.c_str(),
                     WolnaNazwa(aFileName, ext).c_str()); // a failure leaves it to be replaced
        else if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            mode = st.st_mode & 07777; // an overwritten file keeps its permissions
    }
    ZapiszAtomowo(target, bytes, mode);
    FSubSavePath = aFileName;
    return target;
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
    const std::string ext = RozszerzenieZapisu();
    const fs::path target = aFileName + "." + ext;
    std::string bytes = Utf8ToAnsi(FOrginal + "\r\n", AnsiCodePage());
    if (NameExists(target)) {
        fs::path numbered = WolnaNazwa(aFileName, ext);
        ZdejmijAtrybuty(target);
        ::rename(target.c_str(), numbered.c_str());
    }
    ZapiszAtomowo(target, bytes, NewFileMode());
    FSubSavePath = aFileName;
    return target;
}

} // namespace subvane
