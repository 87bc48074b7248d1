#include "platform/LockFile.h"

#include "platform/Paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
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

} // namespace

TLockFile::TLockFile(const std::string& name) : fd_(OpenLockFile(name)) {}

TLockFile::~TLockFile() {
    ::close(fd_);
}

bool TLockFile::TryAcquire() {
    if (!held_)
        held_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    return held_;
}

bool TLockFile::IsHeld(const std::string& name) {
    int fd = OpenLockFile(name);
    bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0; // closing the descriptor drops this probe
    ::close(fd);
    return !free;
}

} // namespace subvane
