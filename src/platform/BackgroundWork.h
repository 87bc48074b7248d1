#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stop_token>

namespace subvane {

// Work that must not hold up the main thread (a request to the service, a page to fetch) runs on a
// thread of its own, and what it found is handed back to the main thread:
//
//     std::stop_source job = RunInBackground(
//         [state](std::stop_token stop) { state->answered = Ask(stop); },   // on the work's thread
//         [state] { Show(*state); });                                     // later, on the main thread
//     job.request_stop(); // cancelled: the work sees it through its token, `done` never runs
//
// `done` is handed over with MainThread::Queue, so it runs when the main thread drains that queue
// (the programs' event loops do; tests call MainThread::CheckSynchronize). It runs only when no stop
// was requested before it would run, and always on the main thread, so a cancel made on the main
// thread is never raced; `done` is freed on the main thread too. Nothing here waits for the work; an
// exception that leaves `work` is dropped (the work reports its own failures through its state).
std::stop_source RunInBackground(std::function<void(std::stop_token)> work, std::function<void()> done);

// Destroys `object` on a thread of its own: for an object whose destructor waits for work that takes
// a moment to end (a folder scan finishing its service checks), so the main thread goes on at once.
// The program's end (StopBackgroundWork) waits for it.
template <class T> void DestroyInBackground(std::unique_ptr<T> object) {
    RunInBackground(
        [doomed = std::shared_ptr<T>(std::move(object))](std::stop_token) mutable { doomed.reset(); }, [] {});
}

// The program's end: requests a stop of all work still running and waits for its threads. Work
// must end soon after its stop (an HTTP exchange ends within about a second).
void StopBackgroundWork();

// Threads of background work that have not ended yet.
std::size_t BackgroundWorkRunning();

} // namespace subvane
