#include "app/CommandLine.h"

#include "platform/Paths.h"
#include "subtitles/md5.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace subvane {
namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

TWindowHandle HandleValue(std::string_view text) {
    TWindowHandle value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

struct Switch {
    std::string_view name;
    bool TCommandLine::*flag;
};

constexpr Switch kSwitches[] = {
    {"-komentarz", &TCommandLine::komentarz},
    {"-pobierz", &TCommandLine::pobierz},
    {"-pobierz_ang", &TCommandLine::pobierz_ang},
    {"-opis", &TCommandLine::opis},
    {"-videoinfo", &TCommandLine::videoinfo},
    {"-dodaj", &TCommandLine::dodaj},
    {"-hash", &TCommandLine::hash},
    {"-kolejka", &TCommandLine::kolejka},
    {"-wybierz", &TCommandLine::wybierz},
    {"-opcje", &TCommandLine::opcje},
};

bool IsHandleSwitch(const std::string& arg, bool exact) {
    if (exact)
        return arg.starts_with("-handle=");
    auto eq = arg.find('=');
    return eq != std::string::npos && EqualsNoCase(std::string_view(arg).substr(0, eq), "-handle");
}

// A switch of the program's own command line (any letter case).
bool IsOwnSwitch(const std::string& arg) {
    return IsHandleSwitch(arg, false) ||
           std::any_of(std::begin(kSwitches), std::end(kSwitches),
                       [&](const Switch& s) { return EqualsNoCase(arg, s.name); });
}

// Sets the switches found among `args` and takes the first other argument from `targetFrom` on as
// the target; true when there was any switch. (A switch is never the target: "napisy -pobierz
// film.avi" means the film.)
bool MatchSwitches(const std::vector<std::string>& args, bool exact, std::size_t targetFrom,
                   TCommandLine& line) {
    bool any = false;
    bool targetFound = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        bool isSwitch = IsHandleSwitch(arg, exact);
        for (const auto& s : kSwitches) {
            if (exact ? arg == s.name : EqualsNoCase(arg, s.name)) {
                line.*s.flag = true;
                isSwitch = true;
            }
        }
        any = any || isSwitch;
        if (!isSwitch && !targetFound && i >= targetFrom) {
            line.target = arg;
            targetFound = true;
        }
    }
    return any;
}

// A lone existing file or folder means "download Polish subtitles for it".
void ApplyLoneTarget(bool onlyTarget, TCommandLine& line) {
    std::error_code ec;
    if (onlyTarget && std::filesystem::exists(line.target, ec))
        line.pobierz = true;
}

} // namespace

TCommandLine ParseOwnCommandLine(const std::vector<std::string>& args) {
    TCommandLine line;
    bool any = MatchSwitches(args, false, 0, line);
    for (const auto& arg : args) {
        if (IsHandleSwitch(arg, false)) {
            line.handle = HandleValue(std::string_view(arg).substr(arg.find('=') + 1));
            break;
        }
    }
    ApplyLoneTarget(!any && args.size() == 1, line);
    return line;
}

TCommandLine ParseForwardedCommandLine(const std::vector<std::string>& lines) {
    TCommandLine line;
    // Line 0 is the sender's program path: examined for switches, never the target.
    bool any = MatchSwitches(lines, true, 1, line);
    for (const auto& arg : lines)
        if (IsHandleSwitch(arg, true))
            line.handle = HandleValue(std::string_view(arg).substr(8));
    ApplyLoneTarget(!any && lines.size() == 2, line);
    return line;
}

std::string HashFromTarget(const std::string& target) {
    return target.size() > 12 ? target.substr(12, 32) : "";
}

std::vector<std::string> WithAbsolutePaths(const std::vector<std::string>& argv) {
    if (std::any_of(argv.begin(), argv.end(),
                    [](const std::string& arg) { return EqualsNoCase(arg, "-hash"); }))
        return argv;
    std::vector<std::string> forwarded = argv;
    for (std::size_t i = 1; i < forwarded.size(); ++i)
        if (!forwarded[i].empty() && !IsOwnSwitch(forwarded[i]))
            forwarded[i] = AbsolutePath(forwarded[i]);
    return forwarded;
}

std::string ForwardedText(const std::vector<std::string>& argv) {
    std::string bytes;
    for (const auto& arg : argv)
        bytes.append(arg).push_back('\0');
    return bytes;
}

std::vector<std::string> SplitForwardedText(std::string_view bytes) {
    std::vector<std::string> args;
    while (!bytes.empty()) {
        const auto end = bytes.find('\0');
        args.emplace_back(bytes.substr(0, end));
        if (end == std::string_view::npos)
            break;
        bytes.remove_prefix(end + 1);
    }
    return args;
}

std::vector<std::string> SplitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        auto end = text.find_first_of("\r\n");
        lines.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + (text.substr(end).starts_with("\r\n") ? 2 : 1));
    }
    return lines;
}

std::string KomentarzHash(const std::string& subtitlePath) {
    static constexpr std::string_view kTried[] = {".rmvb", ".mkv", ".divx", ".rm",  ".mpg", ".mpeg",
                                                  ".wmv",  ".asf", ".ogm",  ".mp4", ".avi"};
    std::string hash;
    std::filesystem::path path(subtitlePath);
    for (auto extension : kTried) {
        path.replace_extension(extension);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            continue;
        try {
            hash = MD5DigestToHex(MD5OfFileHead(path));
        } catch (const std::exception&) {
            // an unreadable video counts as missing
        }
    }
    return hash;
}

} // namespace subvane
