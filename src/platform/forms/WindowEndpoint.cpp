#include "platform/forms/WindowEndpoint.h"

#include <QSocketNotifier>

namespace subvane::forms {

TWindowEndpoint::TWindowEndpoint(TMessageEndpoint::Handler handler, const std::string& className,
                                 QObject* parent)
    : QObject(parent), endpoint_(std::make_unique<TMessageEndpoint>(std::move(handler), className,
                                                                    TMessageEndpoint::TServing::CallersLoop)),
      notifier_(new QSocketNotifier(endpoint_->Descriptor(), QSocketNotifier::Read, this)) {
    connect(notifier_, &QSocketNotifier::activated, this, [this] { endpoint_->ServePending(); });
}

TWindowEndpoint::~TWindowEndpoint() {
    notifier_->setEnabled(false);
}

} // namespace subvane::forms
