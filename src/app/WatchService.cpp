#include "app/WatchService.h"

#include "settings/Settings.h"

#include <algorithm>

namespace subvane {

TWatchService::TWatchService(const std::vector<TObserwowanyKatalog>& folders, TEvents events,
                             TWatchedFolders::TOptions options, TRetrySchedule schedule)
    : events_(std::move(events)), options_(std::move(options)), lock_("SubvaneWatch") {
    if (!lock_.TryAcquire())
        return;
    SetFolders(folders);
    retry_.emplace(KolejkaInifile(), events_.OnDownload, std::move(schedule));
    retryAt_ = TClock::now();
}

void TWatchService::SetFolders(const std::vector<TObserwowanyKatalog>& folders) {
    if (!Running())
        return;
    folders_.reset(); // its walk ends before another one starts
    if (!folders.empty())
        folders_ = std::make_unique<TWatchedFolders>(
            folders, TWatchedFolders::TEvents{events_.OnDownload, events_.OnMessage}, options_);
}

void TWatchService::Process() {
    if (!Running())
        return;
    if (folders_)
        folders_->Process();
    const auto now = TClock::now();
    if (now < retryAt_)
        return;
    const auto wall = TQueueRetry::TClock::now();
    try {
        retryAt_ = now + std::chrono::duration_cast<TClock::duration>(retry_->Process(wall) - wall);
    } catch (const std::exception& e) { // the queue cannot be written: try again at the next look
        retryAt_ = now + TQueueRetry::kLookAgain;
        if (events_.OnMessage)
            events_.OnMessage(std::string("Nie udało się ponowić kolejki: ") + e.what());
    }
}

TWatchService::TClock::time_point TWatchService::NextDeadline() const {
    if (!Running())
        return TClock::time_point::max();
    return folders_ ? std::min(retryAt_, folders_->NextDeadline()) : retryAt_;
}

} // namespace subvane
