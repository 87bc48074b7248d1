#include "platform/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace subvane {
namespace fs = std::filesystem;

namespace {

fs::path ConfigHome() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return xdg;
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".config";
    return fs::temp_directory_path();
}

} // namespace

fs::path DataFolder() {
    fs::path folder = ConfigHome() / "Subvane";
    std::error_code ec;
    fs::create_directories(folder.parent_path(), ec);
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST)
        ::chmod(folder.c_str(), 0700); // holds a password form: private even when made by someone else
    return folder;
}

fs::path RuntimeFolder() {
    fs::path folder;
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg == '/')
        folder = fs::path(xdg) / "Subvane";
    else
        folder = fs::temp_directory_path() / ("subvane-" + std::to_string(::getuid()));
    ::mkdir(folder.parent_path().c_str(), 0700); // a runtime folder named but not made yet
    ::mkdir(folder.c_str(), 0700);
    // Sockets and locks here decide who talks to the program: the folder must be ours alone.
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 0077) != 0)
        throw std::runtime_error("Katalog " + folder.string() +
                                 " nie jest prywatnym katalogiem użytkownika (powinien mieć prawa 0700).");
    return folder;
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
    // <prefix>/bin/program finds <prefix>/share/subvane wherever the prefix was installed or unpacked;
    // the build tree is laid out the same way.
    return beside.parent_path() / "share" / "subvane";
}

} // namespace subvane
