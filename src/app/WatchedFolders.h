#pragma once

#include "app/AppSettings.h"
#include "app/FolderWalks.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSettle.h"
#include "platform/FolderWatch.h"
#include "platform/ScanThread.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace subvane {

// Watched folders: every video that becomes complete in one of the folders or below it, and has no
// subtitles beside it, is handed over for a download. A video is complete once it was closed after
// writing or moved in and then kept its size for the settle time with no writer left, so a file still
// being copied is never read. When the folders are first watched (and when a folder arrives) what
// they already hold is listed too; a video waiting in the queue is left to the queue's own retries.
//
// Folders are walked on a background thread, one walk at a time; walks that wait are merged
// (TFolderWalks). When the kernel's watch limit is
// reached, the tree is listed every `rescan` instead; a folder that is missing (a drive not mounted)
// is looked for as often, and watched again when it is back.
//
// Runs on the main thread: the owner calls Process when Fd() is readable and when NextDeadline() has
// come. The walks hand their findings over through MainThread, and Fd() tells when they arrived.
class TWatchedFolders {
public:
    using TClock = std::chrono::steady_clock;

    struct TOptions {
        std::chrono::milliseconds settle{500};
        std::chrono::milliseconds rescan{std::chrono::minutes(10)};
        std::function<TClock::time_point()> clock = [] { return TClock::now(); };
    };
    struct TEvents {
        std::function<void(const std::string& video, int lang)> OnVideo;
        std::function<void(const std::string& message)> OnMessage; // for the user, in Polish
        // kolejka.ini could not be read for a walk (its videos are then all handed over): the reason.
        std::function<void(const std::string& reason)> OnQueueUnreadable;
    };

    // Starts watching at once (the first walks begin in the background).
    TWatchedFolders(const std::vector<TObserwowanyKatalog>& folders, TEvents events, TOptions options);
    TWatchedFolders(const std::vector<TObserwowanyKatalog>& folders, TEvents events)
        : TWatchedFolders(folders, std::move(events), TOptions{}) {}
    ~TWatchedFolders();
    TWatchedFolders(const TWatchedFolders&) = delete;
    TWatchedFolders& operator=(const TWatchedFolders&) = delete;

    // Readable when there is news for Process: kernel events, or what a walk found.
    int Fd() const { return ready_.get(); }
    // Takes the events that wait, hands over the videos that became complete, starts the walks due.
    void Process();
    // When Process must run next at the latest.
    TClock::time_point NextDeadline() const;

    // Whether a walk is under way or waiting (for tests and benches: the first listing is done when
    // this turns false).
    bool Walking() const { return walker_ != nullptr || !walks_.Empty(); }

private:
    enum class TRootState { Watched, Listed, Missing };
    struct TRoot {
        std::string folder; // as given (for messages)
        std::string path;   // without links, as the watches see it
        int lang = 0;
        TRootState state = TRootState::Missing;
        dev_t device = 0;
        ino_t inode = 0;
        bool limitTold = false;
        bool missingTold = false;
    };
    using TWalk = TFolderWalks::TWalk;

    void LookAtRoots();
    void StartWalks();
    void Walk(TScanThread& thread, const std::vector<TWalk>& walks);
    void Listed(const std::vector<std::string>& files);
    void QueueUnreadable(const std::string& reason);
    void LimitReached(std::size_t root);
    void Missing(TRoot& root);
    const TRoot* RootOf(const std::string& path) const;

    TEvents events_;
    TOptions options_;
    std::vector<TRoot> roots_;
    TFolderWatch watch_;
    TFileDescriptor news_;  // written when a walk's findings arrive: they bring deadlines of their own
    TFileDescriptor ready_; // an epoll set of the watch and the news
    TFileSettle settle_;
    TFolderWalks walks_;
    std::atomic<bool> stopWalks_{false};
    std::unique_ptr<TScanThread> walker_;
    TClock::time_point nextLook_;
};

} // namespace subvane
