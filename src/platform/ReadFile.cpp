#include "platform/ReadFile.h"

#include "platform/Folder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace subvane {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int fd, int err = 0) {
    if (fd >= 0)
        ::close(fd);
    throw std::runtime_error(what + " \"" + path.string() + "\"" +
                             (err ? ": " + std::string(std::strerror(err)) : ""));
}

// Reads the file open as `fd` (closed on the way out).
std::string ReadOpenFile(int fd, const std::filesystem::path& path, std::size_t maxBytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        Fail("Nie można odczytać pliku", path, fd, errno);
    if (!S_ISREG(st.st_mode))
        Fail("To nie jest zwykły plik:", path, fd);
    const auto tooLarge = [&] {
        Fail("Plik jest za duży (dopuszczalne " + std::to_string(maxBytes) + " bajtów):", path, fd);
    };
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        tooLarge();
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fail("Nie można odczytać pliku", path, fd, errno);
        if (n == 0)
            break;
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) // it grew while being read
            tooLarge();
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

} // namespace

// O_NONBLOCK: opening a FIFO must not wait for a writer; the type is checked right after.
std::string ReadFileBounded(const std::filesystem::path& path, std::size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        Fail("Nie można otworzyć pliku", path, -1, errno);
    return ReadOpenFile(fd, path, maxBytes);
}

std::string ReadFileBounded(const TFolder& folder, const std::string& name, std::size_t maxBytes) {
    int fd = ::openat(folder.Fd(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        Fail(errno == ELOOP ? "To nie jest zwykły plik:" : "Nie można otworzyć pliku", folder / name, -1,
             errno == ELOOP ? 0 : errno);
    return ReadOpenFile(fd, folder / name, maxBytes);
}

std::optional<std::string> ReadFileUpTo(const std::filesystem::path& path, std::size_t maxBytes) {
    try {
        return ReadFileBounded(path, maxBytes);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

} // namespace subvane
