#include "support/ChildProcess.h"

#include "support/Spawn.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>

namespace subvane::test {

TChildProcess::TChildProcess(const std::vector<std::string>& argv,
                             const std::map<std::string, std::string>& env,
                             const std::filesystem::path& stderrFile,
                             const std::filesystem::path& workingFolder)
    : pid_(Spawn(argv, {.err = TStream::File(stderrFile, O_WRONLY | O_CREAT | O_APPEND),
                        .env = env,
                        .workingFolder = workingFolder})) {}

TChildProcess::~TChildProcess() {
    if (pid_ > 0 && Running())
        Terminate();
}

bool TChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
    if (pid_ <= 0)
        return true;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            exitStatus_ = ExitCodeOf(status);
            pid_ = -1;
            return true;
        }
        if (done < 0 && errno != EINTR)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void TChildProcess::Terminate() {
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    exitStatus_ = test::WaitForExit(pid_); // the free function, not this class's
    pid_ = -1;
}

} // namespace subvane::test
