/*
 * Builds TXdgDirs from the environment, using the XDG variables when they hold absolute paths and
 * the base-directory defaults otherwise. Desktop names are split and lower-cased.
 */
#include "platform/XdgDirs.h"

#include <cctype>
#include <cstdlib>
#include <pwd.h>
#include <string_view>
#include <unistd.h>

namespace subvane {
namespace fs = std::filesystem;

namespace {

fs::path Home() {
    // $HOME counts only when absolute; next comes the password database entry for the real user,
    // and "/" is the last resort.
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
        return user->pw_dir;
    return "/";
}

std::vector<std::string> Split(std::string_view text) {
    std::vector<std::string> parts;
    while (!text.empty()) {
        std::size_t colon = text.find(':');
        // Empty parts are dropped: "a::b:" gives "a" and "b".
        if (colon != 0)
            parts.emplace_back(text.substr(0, colon));
        text.remove_prefix(colon == std::string_view::npos ? text.size() : colon + 1);
    }
    return parts;
}

fs::path Folder(const char* variable, const fs::path& fallback) {
    const char* value = std::getenv(variable);
    // An unset, empty or relative value falls back.
    return value && *value == '/' ? fs::path(value) : fallback;
}

std::vector<fs::path> Folders(const char* variable, std::string_view fallback) {
    std::vector<fs::path> folders;
    const char* value = std::getenv(variable);
    for (const auto& part : Split(value && *value ? value : fallback))
        if (part.front() == '/')
            folders.emplace_back(part);
    // When every listed folder was relative, the defaults are used, so the list is never empty.
    if (folders.empty())
        for (const auto& part : Split(fallback))
            folders.emplace_back(part);
    return folders;
}

} // namespace

TXdgDirs TXdgDirs::FromEnvironment() {
    TXdgDirs dirs;
    dirs.dataHome = Folder("XDG_DATA_HOME", Home() / ".local/share");
    dirs.dataDirs = Folders("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    dirs.configHome = Folder("XDG_CONFIG_HOME", Home() / ".config");
    dirs.configDirs = Folders("XDG_CONFIG_DIRS", "/etc/xdg");
    if (const char* desktop = std::getenv("XDG_CURRENT_DESKTOP"))
        for (auto name : Split(desktop)) {
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            dirs.currentDesktops.push_back(std::move(name));
        }
    return dirs;
}

std::vector<fs::path> TXdgDirs::DataFolders() const {
    std::vector<fs::path> folders{dataHome};
    folders.insert(folders.end(), dataDirs.begin(), dataDirs.end());
    return folders;
}

} // namespace subvane
