/*
 * Starts a program with its three standard streams on pipes and writes the whole input at once. It
 * then reads output and error together under kProgramDeadline, killing the program when that runs
 * out, and reaps its exit status last.
 */
#include "support/RunProgram.h"

#include "support/Spawn.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace subvane::test {
namespace {

ProgramResult Run(const std::vector<std::string>& argv, const std::string& input,
                  const std::filesystem::path& workingFolder) {
    int outPipe[2], errPipe[2], inPipe[2];
    // O_CLOEXEC keeps these ends out of the child, except those that Spawn duplicates onto its
    // standard streams.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0 ||
        ::pipe2(inPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    pid_t pid;
    try {
        pid = Spawn(argv, {.in = TStream::Descriptor(inPipe[0]),
                           .out = TStream::Descriptor(outPipe[1]),
                           .err = TStream::Descriptor(errPipe[1]),
                           .workingFolder = workingFolder});
    } catch (...) {
        // Spawn failed, so no child holds any end: all six are closed before the error goes on.
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1], inPipe[0], inPipe[1]})
            ::close(fd);
        throw;
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    ::close(inPipe[0]);
    // A few kilobytes at most: they fit the pipe's buffer, so they are written before the output is read.
    (void)!::write(inPipe[1], input.data(), input.size());
    ::close(inPipe[1]);
    ProgramResult result;
    // Both streams are read as data comes, so a program that fills one pipe never stalls while the
    // other is waited on.
    std::array<pollfd, 2> fds{{{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    const auto deadline = std::chrono::steady_clock::now() + kProgramDeadline;
    bool killed = false;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(pid, SIGKILL);
            killed = true;
            break;
        }
        if (::poll(fds.data(), fds.size(), static_cast<int>(left.count())) < 0 && errno != EINTR)
            break;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // A closed stream has fd -1, which both poll and this loop skip.
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            // A read of 0 is end of file; an error is handled the same way, closing that stream.
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (auto& p : fds)
        if (p.fd >= 0)
            ::close(p.fd);
    // Reaps the program either way; after a kill its status is replaced by -1.
    const int exitCode = WaitForExit(pid);
    result.exitCode = killed ? -1 : exitCode;
    if (killed)
        result.err += "\n(killed after " + std::to_string(kProgramDeadline.count()) + " s)";
    return result;
}

} // namespace

// An empty working folder keeps the caller's.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& input) {
    return Run(argv, input, {});
}

// No input is written, so the program's standard input ends at once.
ProgramResult RunProgramIn(const std::filesystem::path& workingFolder, const std::vector<std::string>& argv) {
    return Run(argv, {}, workingFolder);
}

} // namespace subvane::test
