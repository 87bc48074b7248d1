#pragma once

#include <filesystem>

namespace subvane {

// The per-user data folder "$XDG_CONFIG_HOME/Subvane/" (default "~/.config/Subvane/"), created 0700 when
// missing. A failure to create it is ignored: the settings then read as defaults.
std::filesystem::path DataFolder();

// Where the program's own files (skins, word list, the devserver's sample catalogue) are: the
// executable's folder when it holds "skins/", else "share/subvane/" beside the executable's "bin/".
std::filesystem::path ProgramDataFolder();

// The per-user folder for lock files and message endpoints: "$XDG_RUNTIME_DIR/Subvane/", or
// "/tmp/subvane-<uid>/" without a session runtime folder. Created 0700; a folder that is not the
// user's own or that others may enter is refused with std::runtime_error.
std::filesystem::path RuntimeFolder();

// Folder of the running executable.
std::filesystem::path ExecutableFolder();

} // namespace subvane
