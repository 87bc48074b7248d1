#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace subvane::test {

// A program running beside the test, with some environment variables set or replaced, its stderr in
// a file, and in `workingFolder` when one is given. Ended with SIGTERM when the object goes while it
// still runs.
class TChildProcess {
public:
    TChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                  const std::filesystem::path& stderrFile, const std::filesystem::path& workingFolder = {});
    ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    // Waits at most `timeout` for the end; true when it ended (its status is then ExitStatus()).
    bool WaitForExit(std::chrono::milliseconds timeout);
    bool Running() { return !WaitForExit(std::chrono::milliseconds(0)); }
    int ExitStatus() const { return exitStatus_; }
    pid_t Pid() const { return pid_; }
    // SIGTERM, then waits for the end.
    void Terminate();

private:
    pid_t pid_ = -1;
    int exitStatus_ = -1;
};

} // namespace subvane::test
