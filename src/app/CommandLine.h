#pragma once

#include "platform/MessageEndpoint.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace subvane {

// What a command line of `napisy` asks for. The actions run in the order of the fields.
struct TCommandLine {
    std::string target; // the first argument that is no switch: a video, a folder, or a text carrying a hash
    bool komentarz = false;
    bool pobierz = false;                // also set by a lone existing file or folder
    bool pobierz_ang = false;            // wins over pobierz
    std::optional<TWindowHandle> handle; // -handle=N: report the outcome to that window (N not a number: 0)
    bool opis = false;
    bool videoinfo = false;
    bool dodaj = false;
    bool hash = false;
    bool kolejka = false;
    // For the desktop entry's actions, which reach the tray menu's commands on desktops without a
    // notification area: the open dialog for downloads, and the options window.
    bool wybierz = false;
    bool opcje = false;
};

// The program's own arguments (without the program path): switches in any case.
TCommandLine ParseOwnCommandLine(const std::vector<std::string>& args);

// A command line forwarded by a second start, line 0 being its program path: switches match exactly.
TCommandLine ParseForwardedCommandLine(const std::vector<std::string>& lines);

// The service hash carried by a -hash target: 32 characters after a 12-character prefix (fewer when
// the target is shorter).
std::string HashFromTarget(const std::string& target);

// A later start's own command line (program path first) as it is forwarded: every argument that is
// not a switch is a path and is made absolute, unless -hash makes the target a text carrying a hash.
std::vector<std::string> WithAbsolutePaths(const std::vector<std::string>& argv);

// The bytes a second start forwards to the first (and a window of this program sends another one):
// each argument, program path first, followed by a zero byte, so that any name survives the hand-over,
// one with a line break too. (A zero byte is the one byte that no argument and no file name holds.)
std::string ForwardedText(const std::vector<std::string>& argv);

// The arguments of such bytes, split at each zero byte; a final zero byte gives no empty last one.
std::vector<std::string> SplitForwardedText(std::string_view bytes);

// Lines of a text another program sent, split at CR, LF or CR LF; a final line end gives no empty last
// line.
std::vector<std::string> SplitTextLines(std::string_view text);

// The hash for the comments page of a subtitle file: of the video files with its base name and the
// extensions tried in turn, the service hash of the last one that exists; empty when none does.
std::string KomentarzHash(const std::string& subtitlePath);

} // namespace subvane
