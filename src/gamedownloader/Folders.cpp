/*
 * Works out the user's home, configuration, program and download folders and picks where to write.
 * The home folder comes from $HOME, then the account's passwd entry, then "/"; the configuration
 * folder from an absolute XDG_CONFIG_HOME, else ~/.config. The download folder is the first usable
 * XDG_DOWNLOAD_DIR line of user-dirs.dirs, else ~/Downloads. TargetFolder prefers the program
 * folder when the check passed to it says it is writable, and falls back to the download folder.
 */
#include "gamedownloader/Folders.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace subvane::gamedownloader {

namespace fs = std::filesystem;

namespace {

// Larger user-dirs.dirs files are not read.
constexpr std::size_t kMaxUserDirsBytes = 64 * 1024;

// The value between the double quotes of a shell assignment, with its backslash escapes undone.
std::string Unquote(std::string_view value) {
    // Empty unless the value starts with a quote and has a closing one; text after the closing
    // quote is ignored. A backslash makes the next character literal, so "a\"b" in quotes gives
    // a"b.
    std::string out;
    if (value.size() < 2 || value.front() != '"')
        return out;
    for (std::size_t i = 1; i < value.size(); ++i) {
        char c = value[i];
        if (c == '"')
            return out;
        if (c == '\\' && i + 1 < value.size())
            c = value[++i];
        out.push_back(c);
    }
    return {}; // no closing quote
}

} // namespace

fs::path HomeFolder() {
    // An empty HOME counts as unset.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_dir)
        return account->pw_dir;
    return "/";
}

fs::path ConfigFolder() {
    // A relative or empty XDG_CONFIG_HOME is ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return config;
    return HomeFolder() / ".config";
}

fs::path ProgramFolder() {
    std::error_code ec;
    fs::path executable = fs::read_symlink("/proc/self/exe", ec);
    // When /proc/self/exe cannot be read, the working directory is used instead.
    return ec ? fs::current_path(ec) : executable.parent_path();
}

fs::path DownloadDirFromUserDirs(std::string_view text, const fs::path& home) {
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        std::string_view rest = line;
        // Leading spaces and tabs are skipped; on a blank line find gives npos, so min empties
        // rest instead of overflowing.
        rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
        constexpr std::string_view kKey = "XDG_DOWNLOAD_DIR=";
        if (!rest.starts_with(kKey))
            continue;
        std::string value = Unquote(rest.substr(kKey.size()));
        // "$HOME/Pobrane" gives home/Pobrane; a value that is neither under $HOME nor absolute is
        // skipped and later lines are tried.
        if (value == "$HOME" || value == "$HOME/")
            return home;
        if (value.starts_with("$HOME/"))
            return home / value.substr(6);
        if (value.starts_with('/'))
            return value;
    }
    // Empty when no line gave a usable folder.
    return {};
}

fs::path UserDownloadFolder(const fs::path& home, const fs::path& configFolder) {
    // A missing file reads nothing, gcount is 0 and the text is empty, so ~/Downloads is used; at
    // most the first 64 KiB are read.
    std::ifstream file(configFolder / "user-dirs.dirs", std::ios::binary);
    std::string text(kMaxUserDirsBytes, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    fs::path named = DownloadDirFromUserDirs(text, home);
    return named.empty() ? home / "Downloads" : named;
}

bool IsWritableFolder(const fs::path& folder) {
    // A folder needs both write and search permission to take new files.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

fs::path TargetFolder(const fs::path& programFolder, const fs::path& downloadFolder,
                      const TIsWritable& isWritable) {
    return isWritable(programFolder) ? programFolder : downloadFolder;
}

} // namespace subvane::gamedownloader
