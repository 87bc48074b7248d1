#include "platform/ByteSpool.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace subvane {

namespace {

constexpr std::uint64_t kBlock = 4096; // pieces start here so that a piece let go frees whole blocks

std::uint64_t BlockEnd(std::uint64_t offset) {
    return (offset + kBlock - 1) / kBlock * kBlock;
}

std::runtime_error SpoolError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

// An unnamed file in `folder`; where the file system cannot make one, a named file removed at once.
int UnnamedFile(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR))
        return fd;
    std::string name = (folder / "spool-XXXXXX").string();
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0)
        ::unlink(name.c_str());
    return named;
}

} // namespace

std::shared_ptr<TByteSpool> TByteSpool::Create(const std::filesystem::path& folder) {
    const int fd = UnnamedFile(folder);
    if (fd < 0)
        throw SpoolError("Nie można utworzyć pliku tymczasowego w katalogu " + folder.string());
    return std::shared_ptr<TByteSpool>(new TByteSpool(fd));
}

TByteSpool::TByteSpool(int fd) : fd_(fd) {}

TByteSpool::~TByteSpool() {
    ::close(fd_);
}

std::shared_ptr<const TByteSpool::TPiece> TByteSpool::Put(std::string_view bytes) {
    std::lock_guard lock(mutex_);
    const std::uint64_t offset = end_;
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t n =
            ::pwrite(fd_, bytes.data() + written, bytes.size() - written, off_t(offset + written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) { // what was written is never read: the next piece overwrites it
            if (n == 0)
                errno = ENOSPC; // nothing written and no error given
            throw SpoolError("Nie można zapisać danych w pliku tymczasowym");
        }
        written += std::size_t(n);
    }
    end_ = BlockEnd(offset + bytes.size());
    return std::make_shared<const TPiece>(shared_from_this(), offset, bytes.size());
}

void TByteSpool::Release(std::uint64_t offset, std::uint64_t size) noexcept {
    // A file system that cannot punch keeps the blocks until the spool goes.
    if (size > 0)
        ::fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, off_t(offset), off_t(BlockEnd(size)));
}

std::string TByteSpool::TPiece::Read() const {
    std::string bytes(size_, '\0');
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n =
            ::pread(spool_->fd_, bytes.data() + done, bytes.size() - done, off_t(offset_ + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO; // the file is shorter than what was written to it
            throw SpoolError("Nie można odczytać danych z pliku tymczasowego");
        }
        done += std::size_t(n);
    }
    return bytes;
}

} // namespace subvane
