#include "app/WatchService.h"

#include "settings/Settings.h"

#include <algorithm>

namespace subvane {

TWatchService::TWatchService(const std::vector<TObserwowanyKatalog>& folders, TEvents events,
                             TWatchedFolders::TOptions options, TRetrySchedule schedule)
    : events_(std::move(events)), options_(std::move(options)), folderList_(folders),
      schedule_(std::move(schedule)), lock_("SubvaneWatch") {
    if (lock_.TryAcquire())
        Start();
    else
        lockAt_ = TClock::now() + kLookForLockEvery;
}

void TWatchService::Start() {
    SetFolders(folderList_);
    retry_.emplace(KolejkaInifile(), events_.OnDownload, schedule_);
    retryAt_ = TClock::now();
}

void TWatchService::SetFolders(const std::vector<TObserwowanyKatalog>& folders) {
    folderList_ = folders;
    if (!Running())
        return;
    folders_.reset(); // its walk ends before another one starts
    if (!folders.empty())
        folders_ = std::make_unique<TWatchedFolders>(
            folders, TWatchedFolders::TEvents{events_.OnDownload, events_.OnMessage}, options_);
}

void TWatchService::Process() {
    if (!Running()) {
        if (!lock_.TryAcquire()) {
            lockAt_ = TClock::now() + kLookForLockEvery;
            return;
        }
        Start();
    }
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
        return lockAt_;
    return folders_ ? std::min(retryAt_, folders_->NextDeadline()) : retryAt_;
}

} // namespace subvane
