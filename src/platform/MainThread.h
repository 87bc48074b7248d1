#pragma once

#include <cstddef>
#include <functional>

namespace subvane {

// Running closures on the main thread: waiting for them (Synchronize) or not (Queue). Background threads hand
// closures to one process-wide queue; the main thread runs them when it drains the queue with
// CheckSynchronize.
//
// Which thread is the main thread: the process's initial thread (the one that ran main()), unless
// SetMainThread() named another one. Tests run on the initial thread, so they are the main thread and
// drain by hand (CheckSynchronize). A program with an event loop installs a wake hook that makes its
// loop call CheckSynchronize(0) soon, e.g. by posting a queued call to itself.
//
// Closures run on the main thread in the order they were handed over. A closure may itself call
// Synchronize, Queue or CheckSynchronize.
class MainThread final {
public:
    MainThread() = delete;

    // The calling thread becomes the main thread (for a program whose loop does not run on the initial
    // thread).
    static void SetMainThread();
    static bool IsMainThread();

    // Runs `fn` on the main thread and returns when it has run. On the main thread it runs `fn` at once,
    // without draining anything else. An exception thrown by `fn` is raised again in the caller.
    // Deadlocks when the main thread never drains, as its model does.
    static void Synchronize(std::function<void()> fn);

    // Hands `fn` over without waiting; it runs at a later CheckSynchronize (also when called on the
    // main thread: it never runs inside the caller's frame).
    static void Queue(std::function<void()> fn);

    // Main thread only (else std::logic_error). Runs the closures that were waiting when it was called;
    // when there were none, waits up to `timeoutMs` for the first to arrive and runs what has arrived
    // by then. Returns whether it ran anything. An exception thrown by a queued closure leaves through
    // here and the closures behind it stay queued; one thrown by a Synchronize'd closure goes to the
    // thread that waits for it.
    static bool CheckSynchronize(int timeoutMs = 0);

    // Called (on the handing thread, outside any lock) each time a closure is handed over; empty to
    // remove. It must be thread-safe and must not block.
    static void SetWakeHook(std::function<void()> hook);

    // Closures handed over and not yet taken by CheckSynchronize.
    static std::size_t PendingCount();
};

} // namespace subvane
