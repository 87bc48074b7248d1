#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

namespace subvane::test {

// What a hostile input may cost a child process before the kernel stops it.
struct TChildLimits {
    std::size_t addressSpaceBytes = 0; // RLIMIT_AS; 0 for none (never set in sanitizer builds, whose
                                       // shadow memory needs terabytes of address space)
    int cpuSeconds = 0;                // RLIMIT_CPU; 0 for none
};

// Runs `body` in a forked child under `limits`, so that an input which costs gigabytes or minutes
// without its mend fails the test instead of taking the machine down. Gives the child's exit code
// (`body`'s result; 125 when it threw), or 128 + the signal that ended it (SIGKILL when its CPU time or
// `timeout` ran out). The child runs nothing but `body`: no test assertions there.
int RunInLimitedChild(const std::function<int()>& body, TChildLimits limits,
                      std::chrono::milliseconds timeout = std::chrono::seconds(60));

} // namespace subvane::test
