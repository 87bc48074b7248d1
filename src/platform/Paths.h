#pragma once

#include <filesystem>
#include <string>

namespace subvane {

// The user's configuration folder: $XDG_CONFIG_HOME, else "~/.config" (the home folder from $HOME, else
// from the user database). Throws std::runtime_error when there is no home folder to be found.
std::filesystem::path ConfigHome();

// The per-user data folder "ConfigHome()/Subvane/", created 0700 when missing and made 0700 when others
// may enter it. A failure to create it is ignored: the settings then read as defaults. A folder that
// belongs to another user is refused with std::runtime_error.
std::filesystem::path DataFolder();

// The per-user cache folder "$XDG_CACHE_HOME/Subvane/" (else "~/.cache/Subvane/"), created 0700 when
// missing. Throws std::runtime_error when there is no home folder to be found.
std::filesystem::path CacheFolder();

// Where the program's own files (skins, word list, the devserver's sample catalogue) are: the
// executable's folder when it holds "skins/", else "share/subvane/" of the prefix the executable is
// installed in (from its "bin/" or "libexec/subvane/").
std::filesystem::path ProgramDataFolder();

// The per-user folder for lock files and message endpoints: "$XDG_RUNTIME_DIR/Subvane/", or
// "/tmp/subvane-<uid>/" without a session runtime folder. Created 0700; a folder that is not the
// user's own or that others may enter is refused with std::runtime_error. Only "/tmp/subvane-<uid>/",
// which another user may have made first, is passed over for "CacheFolder()/runtime/" (said once on
// stderr).
std::filesystem::path RuntimeFolder();

// `path` made absolute against the working folder, "." and ".." taken out; an absolute path keeps its
// form apart from those.
std::string AbsolutePath(const std::string& path);

// Folder of the running executable.
std::filesystem::path ExecutableFolder();

} // namespace subvane
