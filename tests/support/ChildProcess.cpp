#include "support/ChildProcess.h"

#include "support/Spawn.h"
#include "support/WaitUntil.h"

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
    return WaitUntil(
        [this] {
            int status = 0;
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                exitStatus_ = ExitCodeOf(status);
                pid_ = -1;
            }
            return done == pid_ || pid_ < 0 || (done < 0 && errno != EINTR);
        },
        timeout);
}

void TChildProcess::Terminate() {
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    exitStatus_ = test::WaitForExit(pid_); // the free function, not this class's
    pid_ = -1;
}

} // namespace subvane::test
