#pragma once

#include "platform/MessageEndpoint.h"

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace subvane::forms {

// A window's message endpoint served by the Qt event loop: its handler runs on the main thread.
class TWindowEndpoint : public QObject {
    Q_OBJECT
public:
    // Throws std::runtime_error when the endpoint cannot be created.
    TWindowEndpoint(TMessageEndpoint::Handler handler, const std::string& className, QObject* parent);
    ~TWindowEndpoint() override;

    TWindowHandle Handle() const { return endpoint_->Handle(); }

private:
    std::unique_ptr<TMessageEndpoint> endpoint_;
    QSocketNotifier* notifier_;
};

} // namespace subvane::forms
