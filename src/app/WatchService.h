#pragma once

#include "app/AppSettings.h"
#include "app/QueueRetry.h"
#include "app/WatchedFolders.h"
#include "platform/LockFile.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace subvane {

// What the second of two watching processes says; it then neither watches nor retries the queue.
inline constexpr const char* kInnyProcesObserwuje = "Katalogi obserwuje już inny proces Subvane";

// Subtitles that arrive by themselves: the watched folders and the queue's own retries, run by one
// process of the user at a time (`napisy` or `subvane watch`, whichever starts first), so that no
// queue entry is written by two of them at once; a service that started second takes over when the
// first process ends. Both hand the videos to download to OnDownload; the owner puts them through the
// download flow.
//
// Main thread only. The owner calls Process when Fd() is readable, when NextDeadline() has come and
// after it drained MainThread; `subvane watch` polls Fd() with that deadline, a window program can
// use a socket notifier and a single-shot timer.
class TWatchService {
public:
    using TClock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kLookForLockEvery{30};

    struct TEvents {
        std::function<void(const std::string& video, int lang)> OnDownload;
        std::function<void(const std::string& message)> OnMessage; // for the user, in Polish
    };

    // Takes the lock of the user's watching process; without it Running() is false and nothing is
    // watched or retried (the owner tells the user kInnyProcesObserwuje) until Process finds the lock
    // free; NextDeadline is then kLookForLockEvery after the last look.
    TWatchService(const std::vector<TObserwowanyKatalog>& folders, TEvents events,
                  TWatchedFolders::TOptions options = {}, TRetrySchedule schedule = DefaultRetrySchedule());

    bool Running() const { return lock_.Held(); }

    // Watches these folders from now on instead (the options changed); without the lock, once taken.
    void SetFolders(const std::vector<TObserwowanyKatalog>& folders);

    // Readable when the watched folders have news; -1 when nothing is watched.
    int Fd() const { return folders_ ? folders_->Fd() : -1; }
    void Process();
    TClock::time_point NextDeadline() const;

    // For tests and benches: the first listing of the folders is done.
    bool Walking() const { return folders_ && folders_->Walking(); }

private:
    void Start(); // the lock was taken

    TEvents events_;
    TWatchedFolders::TOptions options_;
    std::vector<TObserwowanyKatalog> folderList_;
    TRetrySchedule schedule_;
    TLockFile lock_;
    TClock::time_point lockAt_; // without the lock: when to look for it again
    std::unique_ptr<TWatchedFolders> folders_;
    std::optional<TQueueRetry> retry_;
    TClock::time_point retryAt_;
};

} // namespace subvane
