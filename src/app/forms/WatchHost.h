#pragma once

#include "app/WatchService.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

class QSocketNotifier;

namespace subvane {
class TPobieranieNapisow;
}

namespace subvane::forms {

class TTrayIcon;

// The watched folders and the queue's own retries while the tray program runs, on the event loop:
// the service is asked to work when its descriptor has news and when its next deadline comes. The
// videos it hands over go through the download flow, their results to the result balloon; what it
// has to say goes to the tray. When another process of the user already watches, that is said once
// and nothing is watched or retried here until that process ends.
class TWatchHost : public QObject {
    Q_OBJECT
public:
    // `flow` outlives this object.
    TWatchHost(TPobieranieNapisow& flow, TTrayIcon& tray);
    ~TWatchHost() override;

    bool Running() const { return service_.Running(); }
    // The options' list changed: these folders from now on.
    void SetFolders(const std::vector<TObserwowanyKatalog>& folders);

private:
    void Tell(const std::string& message);
    void Process();
    void Listen(); // a notifier on the service's descriptor (which changes with the folders)
    void Arm();    // the timer for the service's next deadline

    TPobieranieNapisow& flow_;
    TTrayIcon& tray_;
    TWatchService service_;
    std::unique_ptr<QSocketNotifier> notifier_; // goes before the service closes its descriptor
    QTimer deadline_;
    bool processing_ = false;
};

} // namespace subvane::forms
