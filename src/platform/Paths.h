#pragma once

#include <filesystem>

namespace subvane {

// The per-user data folder "$XDG_CONFIG_HOME/Subvane/" (default "~/.config/Subvane/"), created 0700 when
// missing. A failure to create it is ignored: the settings then read as defaults.
std::filesystem::path DataFolder();

// Where the program's own files (skins, word list) are: the executable's folder when it holds "skins/",
// else the installed data folder, else (an uninstalled build) the source tree's resources.
std::filesystem::path ProgramDataFolder();

// Folder of the running executable.
std::filesystem::path ExecutableFolder();

} // namespace subvane
