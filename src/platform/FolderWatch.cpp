#include "platform/FolderWatch.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <stdexcept>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace subvane {
namespace {

constexpr std::uint32_t kFolderMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE |
                                      IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW |
                                      IN_EXCL_UNLINK;

std::string Child(const std::string& folder, std::string_view name) {
    return folder.ends_with('/') ? folder + std::string(name) : folder + '/' + std::string(name);
}

bool Below(const std::string& path, const std::string& folder) {
    return path == folder || (path.starts_with(folder) && path.size() > folder.size() &&
                              (folder.ends_with('/') || path[folder.size()] == '/'));
}

// One folder's entries: regular files and folders (not links to them), each sorted by name.
struct TListing {
    std::vector<std::string> files, folders;
};

TListing List(const std::string& folder) {
    TListing listing;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return listing;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) { // file systems that do not say
            struct stat st {};
            if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        if (type == DT_REG)
            listing.files.push_back(Child(folder, name));
        else if (type == DT_DIR)
            listing.folders.push_back(Child(folder, name));
    }
    ::closedir(dir);
    std::sort(listing.files.begin(), listing.files.end());
    std::sort(listing.folders.begin(), listing.folders.end());
    return listing;
}

// Walks a tree depth first; `enter` is asked before a folder is listed whether to list it.
void Walk(const std::string& root, const std::function<bool(const std::string&)>& enter,
          const std::function<void(const std::string&)>& onFile, const std::atomic<bool>* stop) {
    std::set<std::pair<dev_t, ino_t>> walked; // a bind mount can lead back up the tree
    std::vector<std::string> pending{root};
    while (!pending.empty() && !(stop && *stop)) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        struct stat st {};
        if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            !walked.emplace(st.st_dev, st.st_ino).second || !enter(folder))
            continue;
        TListing listing = List(folder);
        for (const auto& file : listing.files) {
            if (stop && *stop)
                return;
            onFile(file);
        }
        pending.insert(pending.end(), listing.folders.rbegin(), listing.folders.rend());
    }
}

} // namespace

TFolderWatch::TFolderWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0)
        throw std::runtime_error(std::string("Nie można obserwować katalogów (inotify): ") +
                                 std::strerror(errno));
}

TFolderWatch::~TFolderWatch() {
    ::close(fd_);
}

TFolderWatch::TWatchResult TFolderWatch::Watch(const std::string& folder) {
    const int wd = ::inotify_add_watch(fd_, folder.c_str(), kFolderMask);
    if (wd < 0)
        return errno == ENOSPC ? TWatchResult::Limit : TWatchResult::Failed;
    std::lock_guard lock(mutex_);
    folders_[wd] = folder;
    return TWatchResult::Watched;
}

TFolderWatch::TAddResult TFolderWatch::AddTree(const std::string& folder,
                                               const std::function<void(const std::string&)>& onFile,
                                               const std::atomic<bool>* stop) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return TAddResult::Missing;
    bool limit = false;
    Walk(
        folder,
        [&](const std::string& each) {
            // Past the limit the tree is still listed; folders that cannot be watched are not entered.
            if (!limit) {
                const TWatchResult watched = Watch(each);
                limit = watched == TWatchResult::Limit;
                return watched == TWatchResult::Watched || limit;
            }
            return true;
        },
        onFile, stop);
    return limit ? TAddResult::Limit : TAddResult::Added;
}

void TFolderWatch::ListTree(const std::string& folder, const std::function<void(const std::string&)>& onFile,
                            const std::atomic<bool>* stop) {
    Walk(
        folder, [](const std::string&) { return true; }, onFile, stop);
}

void TFolderWatch::RemoveTreeLocked(const std::string& folder) {
    for (auto it = folders_.begin(); it != folders_.end();) {
        if (Below(it->second, folder)) {
            ::inotify_rm_watch(fd_, it->first);
            it = folders_.erase(it);
        } else {
            ++it;
        }
    }
}

void TFolderWatch::RemoveTree(const std::string& folder) {
    std::lock_guard lock(mutex_);
    RemoveTreeLocked(folder);
}

std::size_t TFolderWatch::WatchCount() const {
    std::lock_guard lock(mutex_);
    return folders_.size();
}

std::vector<TFolderWatch::TEvent> TFolderWatch::ReadEvents() {
    std::vector<TEvent> events;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t length = ::read(fd_, buffer, sizeof buffer);
        if (length <= 0)
            return events; // EAGAIN: nothing more waits
        std::lock_guard lock(mutex_);
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                events.push_back({TEvent::Overflow, {}});
                continue;
            }
            const auto watched = folders_.find(event->wd);
            if (watched == folders_.end())
                continue; // a watch removed here a moment ago
            const std::string folder = watched->second;
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED)) {
                RemoveTreeLocked(folder);
                events.push_back({TEvent::FolderGone, folder});
                continue;
            }
            if (event->len == 0)
                continue;
            const std::string path = Child(folder, event->name);
            if (event->mask & IN_ISDIR) {
                if (event->mask & (IN_CREATE | IN_MOVED_TO))
                    events.push_back({TEvent::FolderArrived, path});
                else if (event->mask & IN_MOVED_FROM)
                    RemoveTreeLocked(path); // its watches would carry the old name
            } else if (event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) {
                events.push_back({TEvent::FileWritten, path});
            }
        }
    }
}

} // namespace subvane
