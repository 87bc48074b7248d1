/*
 * Forks a child that limits itself and runs one function; the parent polls for its end and kills
 * it when the deadline passes.
 */
#include "support/LimitedChild.h"

#include "support/Spawn.h"
#include "support/WaitUntil.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace subvane::test {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The soft and hard limits are set alike, so the child cannot raise the limit back.
void Limit(int resource, rlim_t value) {
    const rlimit limit{value, value};
    ::setrlimit(resource, &limit);
}

} // namespace

int RunInLimitedChild(const std::function<int()>& body, TChildLimits limits,
                      std::chrono::milliseconds timeout) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (limits.addressSpaceBytes > 0 && !kSanitized)
            Limit(RLIMIT_AS, limits.addressSpaceBytes);
        if (limits.cpuSeconds > 0)
            Limit(RLIMIT_CPU, static_cast<rlim_t>(limits.cpuSeconds));
        // Stays 125 when body throws; _exit skips the exit handlers that the child inherited
        // through fork.
        int code = 125;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    if (pid < 0)
        return -1;
    int status = 0;
    // After SIGKILL the blocking waitpid reaps the child, so the status reads as 128 + SIGKILL.
    if (!WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, timeout)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    return ExitCodeOf(status);
}

} // namespace subvane::test
