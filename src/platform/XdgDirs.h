#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace subvane {

// The XDG base folders and the running desktop, where the desktop's file types, applications and
// associations are read from.
struct TXdgDirs {
    std::filesystem::path dataHome;                // $XDG_DATA_HOME, else ~/.local/share
    std::vector<std::filesystem::path> dataDirs;   // $XDG_DATA_DIRS, else /usr/local/share:/usr/share
    std::filesystem::path configHome;              // $XDG_CONFIG_HOME, else ~/.config
    std::vector<std::filesystem::path> configDirs; // $XDG_CONFIG_DIRS, else /etc/xdg
    std::vector<std::string> currentDesktops;      // $XDG_CURRENT_DESKTOP split at ":", lower case

    // Relative paths in the variables are ignored, as the base folder rules ask.
    static TXdgDirs FromEnvironment();

    // dataHome, then dataDirs: the most important first.
    std::vector<std::filesystem::path> DataFolders() const;
};

} // namespace subvane
