#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace subvane {

// Folder trees watched with inotify for files that are written or moved into them. Every folder of a
// tree has a watch of its own; a folder that arrives later is reported, and its owner adds it as a
// tree of its own (AddTree lists what it already holds). Watches go with their folders: a folder
// moved away or deleted is watched no more.
//
// AddTree and RemoveTree may run on any thread (a folder walk belongs on a background thread); one
// thread reads the events (ReadEvents, when Fd() is readable).
class TFolderWatch {
public:
    struct TEvent {
        enum TKind {
            FileWritten,   // a file was closed after writing, or moved in: `path`
            FolderArrived, // a folder was made or moved in below a watched one: `path`, not watched yet
            FolderGone,    // a watched folder was deleted, moved away or unmounted: `path`
            Overflow,      // the kernel dropped events: whatever happened since is unknown
        };
        TKind kind;
        std::string path;
    };

    enum class TAddResult {
        Added,   // every folder of the tree is watched
        Limit,   // the kernel's limit of watches (fs.inotify.max_user_watches) was reached on the way
        Missing, // the folder is not there (or no folder)
    };

    // Throws std::runtime_error when the kernel gives no inotify instance.
    TFolderWatch();
    ~TFolderWatch();
    TFolderWatch(const TFolderWatch&) = delete;
    TFolderWatch& operator=(const TFolderWatch&) = delete;

    // Readable when events wait.
    int Fd() const { return fd_; }

    // Watches `folder` and each folder below it (links to folders are not followed, a folder reached
    // twice is walked once) and tells `onFile` each file found, always after the watch of its folder
    // is in place, so that no file slips between the listing and the watch. With the limit reached the
    // walk goes on, listing files without watching more folders. `stop` ends the walk early.
    TAddResult AddTree(const std::string& folder, const std::function<void(const std::string& file)>& onFile,
                       const std::atomic<bool>* stop = nullptr);
    // Lists the files of a tree without watching it, in the same order and with the same rules.
    static void ListTree(const std::string& folder,
                         const std::function<void(const std::string& file)>& onFile,
                         const std::atomic<bool>* stop = nullptr);
    // Watches `folder` and everything below it no more.
    void RemoveTree(const std::string& folder);

    // The events that wait, in the order they happened; never blocks.
    std::vector<TEvent> ReadEvents();

    std::size_t WatchCount() const;

private:
    enum class TWatchResult { Watched, AlreadyWalked, Limit, Failed };
    TWatchResult Watch(const std::string& folder);
    void RemoveTreeLocked(const std::string& folder);

    int fd_ = -1;
    mutable std::mutex mutex_;
    std::unordered_map<int, std::string> folders_; // watch descriptor -> folder
};

} // namespace subvane
