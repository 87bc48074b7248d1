#include "platform/LockFile.h"

#include "platform/Paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace subvane {
namespace {

int OpenLockFile(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        throw std::invalid_argument("Niedozwolona nazwa blokady: " + name);
    auto path = RuntimeFolder() / (name + ".lock");
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw std::runtime_error("Nie można otworzyć pliku blokady " + path.string() + ": " +
                                 std::strerror(errno));
    return fd;
}

// A lock on the whole file, owned by the open file description: released when the holder's descriptor
// is closed (by the kernel when the holder dies), and shared by nothing else.
flock WholeFile(short type) {
    flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}

} // namespace

TLockFile::TLockFile(const std::string& name) : fd_(OpenLockFile(name)) {}

TLockFile::~TLockFile() {
    ::close(fd_);
}

bool TLockFile::TryAcquire() {
    if (!held_) {
        flock lock = WholeFile(F_WRLCK);
        held_ = ::fcntl(fd_, F_OFD_SETLK, &lock) == 0;
    }
    return held_;
}

bool TLockFile::IsHeld(const std::string& name) {
    // Only asks: a probe never holds the lock, so it can never keep the holder from taking it.
    int fd = OpenLockFile(name);
    flock lock = WholeFile(F_WRLCK);
    bool asked = ::fcntl(fd, F_OFD_GETLK, &lock) == 0;
    ::close(fd);
    return asked && lock.l_type != F_UNLCK;
}

} // namespace subvane
