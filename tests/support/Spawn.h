#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

namespace subvane::test {

// Where a started program's standard stream goes.
struct TStream {
    enum class Kind { Null, Inherit, Descriptor, File } kind = Kind::Null;
    int fd = -1;                // Descriptor: one of ours (a pipe end), duplicated for the child
    std::filesystem::path path; // File: opened for the child
    int flags = 0;              // File: open flags (O_WRONLY | O_CREAT ... ), mode 0600

    static TStream Null() { return {}; }
    static TStream Inherit() { return {Kind::Inherit}; }
    static TStream Descriptor(int fd) { return {Kind::Descriptor, fd}; }
    static TStream File(std::filesystem::path path, int flags) {
        return {Kind::File, -1, std::move(path), flags};
    }
};

struct TSpawn {
    TStream in, out, err;                   // /dev/null unless set
    std::map<std::string, std::string> env; // variables set or replaced for the child
    bool searchPath = false;                // argv[0] looked up on PATH
    std::filesystem::path workingFolder;    // the child's working folder; empty: ours
};

// Starts a program (no shell) and returns its process id; std::runtime_error naming it when it cannot.
pid_t Spawn(const std::vector<std::string>& argv, const TSpawn& how = {});
// Waits for the program's end: its exit code, or 128 + the signal that ended it. `usage` gets its
// resource use (peak memory) when given.
int WaitForExit(pid_t pid, rusage* usage = nullptr);
// An exit code as WaitForExit gives it, from a status of waitpid.
int ExitCodeOf(int waitStatus);

} // namespace subvane::test
