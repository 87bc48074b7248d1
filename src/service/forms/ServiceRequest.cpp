#include "service/forms/ServiceRequest.h"

#include "platform/forms/BusyWindow.h"

namespace subvane::forms {

void RunServiceRequest(QWidget* window, std::shared_ptr<TApiSubvane> api,
                       std::function<void(const TRequestOutcome&)> done) {
    auto outcome = std::make_shared<TRequestOutcome>();
    RunWhileWaiting(
        window,
        [api, outcome](std::stop_token stop) {
            api->CancelRequested = [stop] { return stop.stop_requested(); };
            try {
                outcome->answered = api->Execute();
            } catch (const std::exception& e) {
                outcome->error = e.what();
            }
        },
        [outcome, done = std::move(done)] { done(*outcome); });
}

} // namespace subvane::forms
