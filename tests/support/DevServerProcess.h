#pragma once

#include "support/Spawn.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace subvane::test {

// Runs a program with `input` on its standard input; returns its exit status.
inline int RunWithInput(const std::vector<std::string>& argv, const std::string& input) {
    int in[2];
    if (::pipe2(in, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    pid_t pid;
    try {
        pid = Spawn(argv, {.in = TStream::Descriptor(in[0]), .err = TStream::Inherit()});
    } catch (...) {
        ::close(in[0]);
        ::close(in[1]);
        throw;
    }
    ::close(in[0]);
    (void)!::write(in[1], input.data(), input.size());
    ::close(in[1]);
    return WaitForExit(pid);
}

// A subvane-devserver (SUBVANE_DEVSERVER) on a free loopback port for the length of a test: started
// with "--port 0", its request log and state in a temporary folder, stopped with SIGTERM.
class TDevServerProcess {
public:
    explicit TDevServerProcess(const std::vector<std::string>& extraArgs = {}) {
        std::vector<std::string> argv{
            SUBVANE_DEVSERVER, "--port", "0", "--log", LogFile().string(), "--state", StateFolder().string()};
        argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        try {
            pid_ = Spawn(argv, {.out = TStream::Descriptor(out[1]),
                                .err = TStream::File(dir_ / "stderr.txt", O_WRONLY | O_CREAT | O_TRUNC)});
        } catch (...) {
            ::close(out[0]);
            ::close(out[1]);
            throw;
        }
        ::close(out[1]);
        std::string line = ReadLine(out[0]);
        ::close(out[0]);
        port_ = std::atoi(line.c_str());
        if (port_ <= 0) {
            Stop();
            throw std::runtime_error("subvane-devserver did not start: " + ReadFile(dir_ / "stderr.txt"));
        }
    }
    ~TDevServerProcess() { Stop(); }
    TDevServerProcess(const TDevServerProcess&) = delete;
    TDevServerProcess& operator=(const TDevServerProcess&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& pathAndQuery) const {
        return "http://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
    }
    std::string ApiUrl() const { return Url("/api/api-subvane3.php"); }
    std::filesystem::path StateFolder() const { return dir_ / "state"; }
    std::filesystem::path LogFile() const { return dir_ / "requests.log"; }
    std::string Stderr() const { return ReadFile(dir_ / "stderr.txt"); }

    // Adds an account to the server's state ("--add-account"); returns that run's exit status.
    int AddAccount(const std::string& nick, const std::string& password) const {
        return RunWithInput({SUBVANE_DEVSERVER, "--state", StateFolder().string(), "--add-account", nick},
                            password + "\n");
    }

    // The request log, one JSON text per line.
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        std::istringstream in(ReadFile(LogFile()));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // Ends the server (SIGTERM) and returns its exit status; a second call returns the first result. A
    // server that does not end within 20 s is killed (status 128 + 9). One that ended badly (a
    // sanitizer's report, a crash, killed) has its error output shown, since its folder goes with it.
    int Stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            const bool ended = WaitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; },
                                         std::chrono::seconds(20));
            if (!ended) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
            }
            exitStatus_ = ExitCodeOf(status);
            pid_ = -1;
            if (exitStatus_ != 0)
                std::cerr << "subvane-devserver ended with status " << exitStatus_ << ":\n"
                          << Stderr() << '\n';
        }
        return exitStatus_;
    }

private:
    // The first line of the server's output (its port); empty when it ends or 20 s pass first.
    static std::string ReadLine(int fd) {
        std::string line;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (line.find('\n') == std::string::npos) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                break;
            char buffer[64];
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            line.append(buffer, static_cast<std::size_t>(n));
        }
        return line;
    }

    TempDir dir_;
    pid_t pid_ = -1;
    int port_ = 0;
    int exitStatus_ = -1;
};

} // namespace subvane::test
