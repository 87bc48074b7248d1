#pragma once

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>

namespace subvane {

// A descriptor the object owns: closed with it. Made from the result of the call that opened it, so
// that a failed call (-1) becomes an error naming `what`.
class TFileDescriptor {
public:
    TFileDescriptor(int fd, const char* what) : fd_(fd) {
        if (fd_ < 0)
            throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
    }
    ~TFileDescriptor() { ::close(fd_); }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;

    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace subvane
