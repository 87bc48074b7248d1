#pragma once

#include "app/AppSettings.h"
#include "app/QueueRetry.h"
#include "app/RequestLimit.h"
#include "app/WatchedFolders.h"
#include "platform/FileDescriptor.h"
#include "platform/LockFile.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace subvane {

// What the second of two watching processes says; it then neither watches nor retries the queue.
inline constexpr const char* kInnyProcesObserwuje = "Katalogi obserwuje już inny proces Subvane";
// What is said, once, of a queue file that cannot be read (followed by the reason).
inline constexpr const char* kKolejkaNieczytelna =
    "Nie można odczytać kolejki (kolejka.ini); katalogi są obserwowane dalej, a kolejka nie jest używana, "
    "dopóki nie da się jej odczytać: ";

// Subtitles that arrive by themselves: the watched folders and the queue's own retries, run by one
// process of the user at a time (`napisy` or `subvane watch`, whichever starts first), so that no
// queue entry is written by two of them at once; a service that started second takes over when the
// first process ends. Both hand the videos to download to OnDownload; the owner puts them through the
// download flow. They are handed over no faster than the limit of requests per minute allows
// (ZapytanNaMinute); the others wait their turn here, each once. The queue's retries are worked out
// on a background thread, and take only what the limit leaves.
//
// Main thread only. The owner calls Process when Fd() is readable, when NextDeadline() has come and
// after it drained MainThread; `subvane watch` polls Fd() with that deadline, a window program can
// use a socket notifier and a single-shot timer.
class TWatchService {
public:
    using TClock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kLookForLockEvery{30};
    // The first pass over the queue comes this long after watching starts, so that a large queue
    // does not compete with the program's start.
    static constexpr std::chrono::seconds kFirstRetryPassAfter{10};

    struct TEvents {
        std::function<void(const std::string& video, int lang)> OnDownload;
        std::function<void(const std::string& message)> OnMessage; // for the user, in Polish
    };

    // Takes the lock of the user's watching process; without it Running() is false and nothing is
    // watched or retried (the owner tells the user kInnyProcesObserwuje) until Process finds the lock
    // free; NextDeadline is then kLookForLockEvery after the last look.
    TWatchService(const std::vector<TObserwowanyKatalog>& folders, TEvents events,
                  TWatchedFolders::TOptions options = {}, TRetrySchedule schedule = DefaultRetrySchedule());
    ~TWatchService();
    TWatchService(const TWatchService&) = delete;
    TWatchService& operator=(const TWatchService&) = delete;

    bool Running() const { return lock_.Held(); }

    // Watches these folders from now on instead (the options changed); without the lock, once taken.
    void SetFolders(const std::vector<TObserwowanyKatalog>& folders);

    // Readable when the watched folders or the queue's retries have news; -1 without the lock.
    int Fd() const { return Running() ? ready_.get() : -1; }
    void Process();
    TClock::time_point NextDeadline() const;

    // For tests and benches: the first listing of the folders is done.
    bool Walking() const { return folders_ && folders_->Walking(); }

    // For tests and benches: videos waiting for their turn under the limit.
    std::size_t Waiting() const { return waiting_.size(); }

private:
    struct TRetryPass; // what a pass over the queue found, handed from its thread

    void Start(); // the lock was taken
    void Enqueue(const std::string& video, int lang);
    void HandOver(TClock::time_point now);
    void StartRetryPass(TClock::time_point now);
    void RetryPassDone();
    void QueueUnreadable(const std::string& reason);

    TEvents events_;
    TWatchedFolders::TOptions options_;
    std::vector<TObserwowanyKatalog> folderList_;
    TRetrySchedule schedule_;
    TLockFile lock_;
    TClock::time_point lockAt_; // without the lock: when to look for it again
    std::unique_ptr<TWatchedFolders> folders_;
    TFileDescriptor news_;  // written when a pass over the queue is done
    TFileDescriptor ready_; // an epoll set of the news and the folders' descriptor
    std::shared_ptr<TRetryPass> pass_;
    std::shared_ptr<TQueueRetry> retry_;
    std::stop_source retryJob_;
    bool retrying_ = false;
    TClock::time_point retryAt_;
    mutable TRequestLimit limit_; // forgets old starts as it is asked
    std::deque<std::pair<std::string, int>> waiting_;
    std::unordered_set<std::string> waitingKeys_; // path and language of each waiting video
    bool queueTold_ = false;
};

} // namespace subvane
