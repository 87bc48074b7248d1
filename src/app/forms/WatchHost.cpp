#include "app/forms/WatchHost.h"

#include "app/AppSettings.h"
#include "app/PobieranieNapisow.h"
#include "app/forms/TrayIcon.h"

#include <QSocketNotifier>

#include <algorithm>
#include <chrono>

namespace subvane::forms {

TWatchHost::TWatchHost(TPobieranieNapisow& flow, TTrayIcon& tray)
    : flow_(flow), tray_(tray),
      service_(ObserwowaneKatalogi(),
               {[this](const std::string& video, int lang) {
                    // A video reported again while its download still runs is asked for once.
                    if (!flow_.Pobierane(video, lang))
                        flow_.PobierzNapisy(video, lang, {NotifyByWindowBalloon, 0, true}, DlFromFile);
                },
                [this](const std::string& message) { Tell(message); }}) {
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, &TWatchHost::Process);
    if (!service_.Running())
        Tell(kInnyProcesObserwuje);
    Listen();
    Arm();
}

TWatchHost::~TWatchHost() = default;

void TWatchHost::SetFolders(const std::vector<TObserwowanyKatalog>& folders) {
    notifier_.reset(); // the descriptor it watches is closed with the old folders
    service_.SetFolders(folders);
    Listen();
    Arm();
}

void TWatchHost::Tell(const std::string& message) {
    tray_.ShowMessage(QStringLiteral("Subvane"), QString::fromStdString(message), 10000);
}

void TWatchHost::Process() {
    // Never run again from inside itself: a window with an event loop of its own opened on the way
    // (none should) would otherwise take the next events in a nested call, and so on without end. The
    // notifier is off meanwhile, so such a loop does not spin on a descriptor left readable; whatever
    // waits is taken when it is on again.
    if (processing_)
        return;
    processing_ = true;
    if (notifier_)
        notifier_->setEnabled(false);
    struct TDone {
        TWatchHost& host;
        ~TDone() {
            host.processing_ = false;
            if (host.notifier_)
                host.notifier_->setEnabled(true);
            host.Arm();
        }
    } done{*this};
    const bool waited = !service_.Running();
    service_.Process();
    if (waited && service_.Running())
        Listen(); // the other watching process ended: the folders are watched here from now on
}

void TWatchHost::Listen() {
    if (service_.Fd() < 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(service_.Fd(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TWatchHost::Process);
}

void TWatchHost::Arm() {
    using namespace std::chrono;
    const auto left = ceil<milliseconds>(service_.NextDeadline() - TWatchService::TClock::now());
    // A day at most: the service is asked again then and tells its next deadline anew.
    deadline_.start(milliseconds(std::clamp<milliseconds::rep>(left.count(), 0, 24 * 3600 * 1000)));
}

} // namespace subvane::forms
