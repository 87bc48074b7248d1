#include "platform/Paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace subvane {
namespace fs = std::filesystem;

namespace {

// The home folder: $HOME, else the user's entry in the user database.
fs::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return home;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
        *found->pw_dir == '/')
        return found->pw_dir;
    throw std::runtime_error("Nie można ustalić katalogu domowego użytkownika: ustaw zmienną HOME albo "
                             "XDG_CONFIG_HOME.");
}

} // namespace

fs::path ConfigHome() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return xdg;
    return HomeFolder() / ".config";
}

fs::path DataFolder() {
    fs::path folder = ConfigHome() / "Subvane";
    std::error_code ec;
    fs::create_directories(folder.parent_path(), ec);
    ::mkdir(folder.c_str(), 0700);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return folder; // not there and cannot be made: the settings read as defaults
    // Another user's folder would hand them the settings, the password form among them.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        throw std::runtime_error("Katalog ustawień " + folder.string() +
                                 " nie należy do użytkownika uruchamiającego program.");
    if ((st.st_mode & 0077) != 0)
        ::chmod(folder.c_str(), 0700); // holds a password form: private
    return folder;
}

fs::path CacheFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    fs::path folder = (xdg && *xdg == '/' ? fs::path(xdg) : HomeFolder() / ".cache") / "Subvane";
    std::error_code ec;
    fs::create_directories(folder.parent_path(), ec);
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

namespace {

// Made 0700 when missing; true when it is a folder of the user's own that nobody else may enter.
bool PrivateFolder(const fs::path& folder) {
    ::mkdir(folder.c_str(), 0700);
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 0077) == 0;
}

[[noreturn]] void NotPrivate(const fs::path& folder) {
    throw std::runtime_error("Katalog " + folder.string() +
                             " nie jest prywatnym katalogiem użytkownika (powinien mieć prawa 0700).");
}

} // namespace

fs::path RuntimeFolder() {
    // Sockets and locks here decide who talks to the program: the folder must be ours alone.
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg == '/') {
        const fs::path folder = fs::path(xdg) / "Subvane";
        ::mkdir(folder.parent_path().c_str(), 0700); // a runtime folder named but not made yet
        if (!PrivateFolder(folder))
            NotPrivate(folder);
        return folder;
    }
    // The shared temporary folder is open to every local user, who may have made our folder there
    // first: then a folder under the user's own cache folder serves instead, the same for every
    // process of the user.
    const fs::path shared = fs::temp_directory_path() / ("subvane-" + std::to_string(::getuid()));
    if (PrivateFolder(shared))
        return shared;
    const fs::path own = CacheFolder() / "runtime";
    if (!PrivateFolder(own))
        NotPrivate(own);
    static std::mutex toldLock;
    static std::string told; // once per folder and process
    std::lock_guard lock(toldLock);
    if (told != own.string()) {
        told = own.string();
        std::fprintf(stderr,
                     "Katalog %s nie jest prywatnym katalogiem użytkownika; zamiast niego program używa %s\n",
                     shared.c_str(), own.c_str());
    }
    return own;
}

std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

fs::path ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : exe.parent_path();
}

fs::path ProgramDataFolder() {
    std::error_code ec;
    fs::path beside = ExecutableFolder();
    if (fs::is_directory(beside / "skins", ec))
        return beside;
    // <prefix>/bin/program and <prefix>/libexec/subvane/program find <prefix>/share/subvane wherever the
    // prefix was installed or unpacked; the build tree is laid out the same way.
    fs::path prefix = beside.parent_path();
    if (beside.filename() == "subvane" && prefix.filename() == "libexec")
        prefix = prefix.parent_path();
    return prefix / "share" / "subvane";
}

} // namespace subvane
