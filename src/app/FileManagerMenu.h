#pragma once

#include "platform/XdgDirs.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace subvane {

// "Dodaj do menu plików": "Znajdź i dopasuj napisy" and "Znajdź i dopasuj napisy angielskie" for the
// two file managers that read no action files from the system's folders: GNOME Files gets a script
// each in the user's nautilus/scripts/, Thunar two custom actions in the user's uca.xml (its own
// actions kept). Nothing of this is written unless the user asks for it.

// One file the request wrote or left alone.
struct TMenuFile {
    enum TOutcome {
        Written,
        Unchanged, // it already held the entry
        Failed,    // the file stayed as it was
    };
    std::filesystem::path path;
    TOutcome outcome;
    std::string error; // Failed: why
};

// Adds the entries for each of the two file managers that is installed (its desktop entry is in the
// data folders); none installed: nothing. Each file is replaced whole or not at all, and a second
// call changes nothing.
std::vector<TMenuFile> AddToFileManagerMenus(const TXdgDirs& dirs);

// Whether one of the file managers the program's entries are made for is installed (its desktop entry is
// in the data folders): Dolphin, Nemo, PCManFM-Qt, Caja, GNOME Files or Thunar. Without one (common on
// tiling desktops) there is no context menu to miss.
bool SupportedFileManagerInstalled(const TXdgDirs& dirs);

// "zapisano: PATH", "bez zmian: PATH" or "nie zmieniono: PATH: why", with the path as `shownPath`.
std::string DescribeMenuFile(const TMenuFile& file, std::string_view shownPath);

// Said when neither file manager is installed.
inline constexpr std::string_view kBrakMenedzerowPlikow =
    "Nie znaleziono programów GNOME Files (Nautilus) ani Thunar: nic nie zapisano.";

} // namespace subvane
