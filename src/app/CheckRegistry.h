#pragma once

#include "platform/SkippedFiles.h"
#include "platform/XdgDirs.h"

#include <string>
#include <string_view>
#include <vector>

namespace subvane {

// Whether the desktop still offers "Znajdź i dopasuj napisy" on each kind of video file. Installing
// another player often hands the video types to it and the entry disappears; the check only reads
// the desktop's file types, applications and file-manager actions and changes nothing.

// The four findings, as the check window shows them.
inline constexpr std::string_view kMenuWyswietlane = "menu wyświetlane prawidłowo";
inline constexpr std::string_view kBrakPozycji = "brak pozycji \"Znajdź i dopasuj napisy\"";
inline constexpr std::string_view kBrakDomyslnegoProgramu = "brak domyślnego programu";
inline constexpr std::string_view kNieZarejestrowane = "rozszerzenie nie zarejestrowane w systemie";

// The program the file-manager actions start.
inline constexpr std::string_view kProgramName = "napisy";

// One video extension as the check found it.
struct TListRow {
    std::string Ext;         // without the dot
    std::string status;      // one of the four findings
    std::string association; // file name of the program that opens such files by default; may be empty
};

// The picture of a finding: 0 the entry is offered, 1 it is missing, 2 no program opens the extension.
int StatusIcon(std::string_view status);

// Rebuilds `Lista` with one row per video extension, in the table's order, and returns true when no
// extension lacks the entry (extensions without a type or without a default program do not count).
//
// For an extension: its MIME type is the one the shared MIME-info rules give a file of that name; no
// type: kNieZarejestrowane. No application opens the type: kBrakDomyslnegoProgramu. The default
// application's Exec names no program: kNieZarejestrowane. Otherwise the entry is there when one of
// the file-manager actions that start the program, system-wide or the user's own, is offered for such
// a file. (The program's desktop entry names no file types, so it never opens a video by default.)
//
// Files of the desktop that are there but were not read (too large, ...) are named in `skipped`
// when given. Takes time in proportion to the size of the desktop's files.
bool IsMenuOK(std::vector<TListRow>& Lista, const TXdgDirs& dirs, TSkippedFiles* skipped = nullptr);

} // namespace subvane
