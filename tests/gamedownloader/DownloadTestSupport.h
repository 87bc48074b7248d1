/*
 * Helpers for the game downloader tests. WaitUntil polls a condition until a 20-second deadline,
 * FileNames lists the entry names in one folder, and TSilentServer gives a loopback URL whose
 * connections the kernel accepts but which no one ever answers.
 */
#pragma once

#include "support/TempDir.h"

#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <netinet/in.h>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace subvane::test {

// Waits until `done` holds, running `pump` between two looks; false when 20 s pass first.
inline bool WaitUntil(const std::function<bool()>& done, const std::function<void()>& pump = {}) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        // The deadline is checked only after done() comes back false, so a condition met late
        // still returns true.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // When given, pump runs in place of the 5 ms sleep, so it sets the polling pace itself.
        if (pump)
            pump();
        else
            ::usleep(5000);
    }
    return true;
}

// The names of the files in a folder.
inline std::set<std::string> FileNames(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A loopback port that accepts connections and never answers.
class TSilentServer {
public:
    TSilentServer() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        // The zeroed address leaves port 0, so bind lets the kernel pick a free port, and
        // getsockname then reads that port back.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(fd_, 4) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on the loopback");
        port_ = ntohs(address.sin_port);
    }
    ~TSilentServer() { ::close(fd_); }
    // Copies are deleted so that each socket is closed exactly once.
    TSilentServer(const TSilentServer&) = delete;
    TSilentServer& operator=(const TSilentServer&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_;
    int port_ = 0;
};

} // namespace subvane::test
