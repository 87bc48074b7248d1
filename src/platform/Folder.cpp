#include "platform/Folder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace subvane {

TFolder::TFolder(const std::filesystem::path& path)
    : path_(path), fd_(::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0)
        throw std::runtime_error("Nie można otworzyć katalogu \"" + path.string() +
                                 "\": " + std::strerror(errno));
}

TFolder TFolder::Of(const std::filesystem::path& file) {
    return TFolder(file.parent_path()); // empty: the working folder, and bare names in messages
}

TFolder::~TFolder() {
    if (fd_ >= 0)
        ::close(fd_);
}

TFolder::TFolder(TFolder&& other) noexcept : path_(std::move(other.path_)), fd_(other.fd_) {
    other.fd_ = -1;
}

bool TFolder::Stat(const std::string& name, struct stat& st) const {
    return ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace subvane
