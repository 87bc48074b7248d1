#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace subvane::gamedownloader {

// $HOME, or the account's home folder when it is not set.
std::filesystem::path HomeFolder();

// $XDG_CONFIG_HOME when it is an absolute path, otherwise HOME/.config.
std::filesystem::path ConfigFolder();

// The folder of the running program's executable.
std::filesystem::path ProgramFolder();

// The user's download folder as `xdg-user-dir DOWNLOAD` finds it: XDG_DOWNLOAD_DIR of the
// user-dirs.dirs file in `configFolder` ("$HOME/..." or an absolute path), else HOME/Downloads.
std::filesystem::path UserDownloadFolder(const std::filesystem::path& home,
                                         const std::filesystem::path& configFolder);

// XDG_DOWNLOAD_DIR's value in the text of a user-dirs.dirs file; empty when it has none.
std::filesystem::path DownloadDirFromUserDirs(std::string_view text, const std::filesystem::path& home);

using TIsWritable = std::function<bool(const std::filesystem::path&)>;

// True when the current user may create files in the folder.
bool IsWritableFolder(const std::filesystem::path& folder);

// Where an installer is saved: the program's folder when it is writable, otherwise the download folder.
std::filesystem::path TargetFolder(const std::filesystem::path& programFolder,
                                   const std::filesystem::path& downloadFolder,
                                   const TIsWritable& isWritable = IsWritableFolder);

} // namespace subvane::gamedownloader
