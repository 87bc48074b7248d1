#include "platform/FileHead.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace subvane {
namespace {

constexpr std::size_t kHugePage = 2 * 1024 * 1024;

// An anonymous mapping aligned to huge pages: filling 10 MiB then costs a few page faults instead of
// thousands, which is most of the time of hashing a file in a fresh process.
class HeadBuffer {
public:
    ~HeadBuffer() {
        if (mapping_)
            ::munmap(mapping_, mappedSize_);
    }

    char* Get(std::size_t size) {
        if (size <= size_)
            return data_;
        if (mapping_)
            ::munmap(mapping_, mappedSize_);
        size_ = (size + kHugePage - 1) / kHugePage * kHugePage;
        mappedSize_ = size_ + kHugePage;
        void* p = ::mmap(nullptr, mappedSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) {
            mapping_ = nullptr;
            size_ = 0;
            throw std::bad_alloc();
        }
        mapping_ = p;
        auto aligned = (reinterpret_cast<std::uintptr_t>(p) + kHugePage - 1) & ~(kHugePage - 1);
        data_ = reinterpret_cast<char*>(aligned);
        ::madvise(data_, size_, MADV_HUGEPAGE);
        return data_;
    }

private:
    void* mapping_ = nullptr;
    std::size_t mappedSize_ = 0;
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& why) {
    throw std::runtime_error("Nie można odczytać pliku " + path.string() + ": " + why);
}

} // namespace

std::string_view ReadFileHead(const std::filesystem::path& path, std::size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); // a FIFO must not block the open
    if (fd < 0)
        Fail(path, std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Fail(path, S_ISDIR(st.st_mode) ? "to jest katalog" : "to nie jest zwykły plik");
    }
    thread_local HeadBuffer buffer;
    char* data;
    try {
        data = buffer.Get(maxBytes);
    } catch (...) {
        ::close(fd);
        throw;
    }
    // One read in the normal case; the loop only covers reads the kernel cuts short.
    std::size_t got = 0;
    while (got < maxBytes) {
        ssize_t n = ::read(fd, data + got, maxBytes - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            Fail(path, std::strerror(err));
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return {data, got};
}

} // namespace subvane
