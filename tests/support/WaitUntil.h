#pragma once

#include <chrono>
#include <thread>

namespace subvane::test {

// Calls `step` (a pump of events, a drain of the main thread's work) until `done()` holds; false when
// `timeout` passes first, and the caller fails the test. Every wait of a test for what another thread
// or process does has such a deadline.
template <class Done, class Step>
bool PumpUntil(Done&& done, Step&& step, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        step();
    }
    return true;
}

// The same, sleeping a millisecond between checks.
template <class Done>
bool WaitUntil(Done&& done, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    return PumpUntil(
        done, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }, timeout);
}

} // namespace subvane::test
