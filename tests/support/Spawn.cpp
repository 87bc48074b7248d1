/*
 * Starts programs with posix_spawn, setting each standard stream by a file action: from /dev/null,
 * inherited, a duplicated descriptor or an opened file. It also passes an edited copy of the
 * environment and an optional working folder. Wait statuses become one exit code, where a signal
 * reads as 128 plus its number.
 */
#include "support/Spawn.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>

extern char** environ;

namespace subvane::test {
namespace {

// Inherit adds no action, so the child keeps the parent's descriptor on that number.
void Connect(posix_spawn_file_actions_t& actions, int target, const TStream& stream, int nullFlags) {
    switch (stream.kind) {
    case TStream::Kind::Null:
        posix_spawn_file_actions_addopen(&actions, target, "/dev/null", nullFlags, 0);
        break;
    case TStream::Kind::Inherit:
        break;
    case TStream::Kind::Descriptor:
        posix_spawn_file_actions_adddup2(&actions, stream.fd, target);
        break;
    case TStream::Kind::File:
        posix_spawn_file_actions_addopen(&actions, target, stream.path.c_str(), stream.flags, 0600);
        break;
    }
}

// The process's environment with `changes` set or replaced.
std::vector<std::string> Environment(const std::map<std::string, std::string>& changes) {
    // Entries named in changes are left out so that each is given once, with the new value; an
    // entry without '=' is kept.
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const char* equals = std::strchr(*e, '=');
        if (!equals || !changes.contains(std::string(*e, static_cast<std::size_t>(equals - *e))))
            environment.emplace_back(*e);
    }
    for (const auto& [name, value] : changes)
        environment.push_back(name + "=" + value);
    return environment;
}

// The pointers point into `texts`, which must stay alive and unchanged until the spawn call;
// posix_spawn's argv and envp need the null at the end.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& t : texts)
        pointers.push_back(t.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

pid_t Spawn(const std::vector<std::string>& argv, const TSpawn& how) {
    std::vector<std::string> args = argv, environment = Environment(how.env);
    std::vector<char*> argp = Pointers(args), envp = Pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    Connect(actions, 0, how.in, O_RDONLY);
    Connect(actions, 1, how.out, O_WRONLY);
    Connect(actions, 2, how.err, O_WRONLY);
    if (!how.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, how.workingFolder.c_str());
    pid_t pid = -1;
    // posix_spawn gives its error as the return value, not in errno.
    const int rc = how.searchPath ? ::posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data())
                                  : ::posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start " + argv.at(0) + ": " + std::strerror(rc));
    return pid;
}

int ExitCodeOf(int waitStatus) {
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

int WaitForExit(pid_t pid, rusage* usage) {
    int status = 0;
    rusage ignored{};
    // A wait cut short by a signal is retried; any other failure throws.
    while (::wait4(pid, &status, 0, usage ? usage : &ignored) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("wait4 failed: " + std::string(std::strerror(errno)));
    }
    return ExitCodeOf(status);
}

} // namespace subvane::test
