#include "platform/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <system_error>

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
    if (fs::is_directory(SUBVANE_INSTALLED_DATA_DIR, ec))
        return SUBVANE_INSTALLED_DATA_DIR;
    return SUBVANE_SOURCE_RESOURCES_DIR;
}

} // namespace subvane
