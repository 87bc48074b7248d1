/*
 * Listens on a loopback port the kernel picks and accepts connections on a background thread. Each
 * connection is kept open and unread until the object is destroyed, so a client waits for an
 * answer that never comes. Accepted counts the connections for the test.
 */
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace subvane::test {

// A loopback port that takes every connection and never answers: a service that hangs.
class TSilentPort {
public:
    TSilentPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Port 0 from the zeroed address lets bind pick a free port, which getsockname reads back.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 64) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
            throw std::runtime_error("no loopback port");
        port_ = ntohs(addr.sin_port);
        taker_ = std::jthread([this](std::stop_token stop) {
            std::vector<int> held; // open and unanswered until the port goes
            while (!stop.stop_requested()) {
                pollfd p{fd_, POLLIN, 0};
                // The 20 ms timeout lets the thread see a stop request within about that long.
                if (::poll(&p, 1, 20) <= 0)
                    continue;
                if (const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC); client >= 0) {
                    held.push_back(client);
                    ++accepted_;
                }
            }
            for (int client : held)
                ::close(client);
        });
    }
    ~TSilentPort() {
        // The thread stops and joins before the listening socket closes, so it never polls a
        // closed descriptor.
        taker_.request_stop();
        taker_.join();
        ::close(fd_);
    }
    TSilentPort(const TSilentPort&) = delete;
    TSilentPort& operator=(const TSilentPort&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int Accepted() const { return accepted_; } // connections taken so far

private:
    int fd_ = -1;
    int port_ = 0;
    std::atomic<int> accepted_{0};
    std::jthread taker_;
};

} // namespace subvane::test
