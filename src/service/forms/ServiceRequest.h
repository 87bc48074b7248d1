#pragma once

#include "service/ApiSubvane.h"

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace subvane::forms {

// What a request to the service ended with.
struct TRequestOutcome {
    bool answered = false; // Execute returned true: an answer arrived with a "result" and no "error"
    std::string error;     // an error that left Execute (an answer the program cannot read); else empty
};

// Every request to the service that a window starts (login, reports, corrections, assignments, the
// update check, statistics) runs through here: `api` (filled in by the caller, not touched again
// until `done`) executes on a thread of its own while `window` shows that it waits, and `done` gets
// the outcome on the main thread, where the caller reads the results from `api`. Waiting,
// cancellation and a null `window` are as for RunWhileWaiting: closing the window or quitting the
// program cancels the request and `done` never runs.
//
// Whatever the request points to (a report, a video) must live as long as `api`: hold it in the same
// object and pass an aliasing pointer, e.g. std::shared_ptr<TApiSubvane>(holder, &holder->api).
void RunServiceRequest(QWidget* window, std::shared_ptr<TApiSubvane> api,
                       std::function<void(const TRequestOutcome&)> done);

} // namespace subvane::forms
