#pragma once

#include "platform/XdgDirs.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace subvane::test {

// A desktop of its own under a temporary folder: the user's and the system's data and configuration
// folders, with files written where a test wants them.
class TFakeDesktop {
    TempDir root_;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;

public:
    const std::filesystem::path userData = root_ / "user-data";
    const std::filesystem::path systemData = root_ / "system-data";
    const std::filesystem::path userConfig = root_ / "user-config";
    const std::filesystem::path systemConfig = root_ / "system-config";

    // Writes a file, making its folders.
    static void Write(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        WriteFile(file, text);
    }

    TFakeDesktop() = default;
    TFakeDesktop(const TFakeDesktop&) = delete;
    TFakeDesktop& operator=(const TFakeDesktop&) = delete;
    ~TFakeDesktop() { // the variables as they were before Export
        for (const auto& [name, value] : saved_)
            value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }

    // Points this process's XDG variables (and so its children's) at the fake desktop; `desktops` as
    // $XDG_CURRENT_DESKTOP names them ("X-Cinnamon:GNOME").
    void Export(const std::string& desktops = {}) {
        Set("XDG_DATA_HOME", userData.string());
        Set("XDG_DATA_DIRS", systemData.string());
        Set("XDG_CONFIG_HOME", userConfig.string());
        Set("XDG_CONFIG_DIRS", systemConfig.string());
        Set("XDG_CURRENT_DESKTOP", desktops);
    }

    TXdgDirs Dirs(const std::string& desktops = {}) {
        Export(desktops);
        return TXdgDirs::FromEnvironment();
    }

private:
    void Set(const char* name, const std::string& value) {
        if (std::none_of(saved_.begin(), saved_.end(), [&](const auto& s) { return s.first == name; })) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        ::setenv(name, value.c_str(), 1);
    }
};

} // namespace subvane::test
