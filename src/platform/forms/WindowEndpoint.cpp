#include "platform/forms/WindowEndpoint.h"

#include "platform/forms/Application.h"

#include <QSocketNotifier>

namespace subvane::forms {
namespace {

// The handler behind the event loop's boundary, so a message that cannot be handled is still answered
// (0) and its sender does not wait for nothing.
TMessageEndpoint::Handler Guarded(TMessageEndpoint::Handler handler) {
    return [handler = std::move(handler)](std::uint32_t dwData, TWindowHandle from, std::string_view bytes) {
        try {
            return handler(dwData, from, bytes);
        } catch (...) {
            ReportCurrentException();
            return std::int32_t{0};
        }
    };
}

} // namespace

TWindowEndpoint::TWindowEndpoint(TMessageEndpoint::Handler handler, const std::string& className,
                                 QObject* parent)
    : QObject(parent), endpoint_(std::make_unique<TMessageEndpoint>(Guarded(std::move(handler)), className,
                                                                    TMessageEndpoint::TServing::CallersLoop)),
      notifier_(new QSocketNotifier(endpoint_->Descriptor(), QSocketNotifier::Read, this)) {
    connect(notifier_, &QSocketNotifier::activated, this, [this] { endpoint_->ServePending(); });
}

TWindowEndpoint::~TWindowEndpoint() {
    notifier_->setEnabled(false);
}

} // namespace subvane::forms
