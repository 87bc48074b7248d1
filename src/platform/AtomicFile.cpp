#include "platform/AtomicFile.h"

#include "platform/Folder.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace subvane {
namespace {

std::string ErrnoText(const std::string& what, const std::filesystem::path& path) {
    return what + " \"" + path.string() + "\": " + std::strerror(errno);
}

// Gives the unnamed file `fd` (O_TMPFILE) a name of its own in the folder.
std::string NameTemporaryFile(int fd, const TFolder& folder) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, ".subvane-%d-%u", static_cast<int>(::getpid()), counter++);
        if (::linkat(AT_FDCWD, self.c_str(), folder.Fd(), name, AT_SYMLINK_FOLLOW) == 0)
            return name;
        if (errno != EEXIST)
            break;
    }
    return {};
}

// A named temporary file in the folder, for a file system without unnamed ones; -1 when none can be made.
int MakeTemporaryFile(const TFolder& folder, std::string& name) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char candidate[64];
        std::snprintf(candidate, sizeof candidate, ".subvane-%d-%u.tmp", static_cast<int>(::getpid()),
                      counter++);
        const int fd =
            ::openat(folder.Fd(), candidate, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            name = candidate;
            return fd;
        }
        if (errno != EEXIST)
            break;
    }
    return -1;
}

} // namespace

mode_t NewFileMode() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("Umask:"))
            return static_cast<mode_t>(0666 & ~std::stoul(line.substr(6), nullptr, 8));
    }
    return 0644;
}

void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, mode_t mode) {
    std::optional<TFolder> folder;
    try {
        folder.emplace(TFolder::Of(target));
    } catch (const std::runtime_error&) {
        throw std::runtime_error(ErrnoText("Nie można utworzyć pliku", target));
    }
    WriteFileAtomically(*folder, target.filename().string(), bytes, mode);
}

void WriteFileAtomically(const TFolder& folder, const std::string& name, std::string_view bytes,
                         mode_t mode) {
    const std::filesystem::path target = folder / name;
    // The new content goes into a file without a name (O_TMPFILE), named only once it is complete and
    // just before it replaces the target: a write cut short (the program killed, the disk full) leaves
    // nothing behind. A file system without such files gets a named temporary file.
    std::string tempName;
    int fd = ::openat(folder.Fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        fd = MakeTemporaryFile(folder, tempName);
    if (fd < 0)
        throw std::runtime_error(ErrnoText("Nie można utworzyć pliku", target));
    auto fail = [&](const char* what) {
        std::string message = ErrnoText(what, target);
        ::close(fd);
        if (!tempName.empty())
            ::unlinkat(folder.Fd(), tempName.c_str(), 0);
        throw std::runtime_error(message);
    };
    if (::fchmod(fd, mode) != 0)
        fail("Nie można ustawić uprawnień pliku");
    for (std::size_t done = 0; done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail("Nie można zapisać pliku");
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0)
        fail("Nie można zapisać pliku");
    if (tempName.empty() && (tempName = NameTemporaryFile(fd, folder)).empty())
        fail("Nie można zapisać pliku");
    if (::close(fd) != 0) {
        std::string message = ErrnoText("Nie można zapisać pliku", target);
        ::unlinkat(folder.Fd(), tempName.c_str(), 0);
        throw std::runtime_error(message);
    }
    // A link at the name is replaced, never followed.
    if (::renameat(folder.Fd(), tempName.c_str(), folder.Fd(), name.c_str()) != 0) {
        std::string message = ErrnoText("Nie można zapisać pliku", target);
        ::unlinkat(folder.Fd(), tempName.c_str(), 0);
        throw std::runtime_error(message);
    }
}

} // namespace subvane
