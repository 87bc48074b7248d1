#include "app/WatchedFolders.h"

#include "platform/Paths.h"
#include "settings/Settings.h"
#include "subtitles/SubtitlesBeside.h"
#include "subtitles/VideoExtensions.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace subvane {
namespace {

// Findings of a walk go to the main thread in batches of this many, so that downloads start while
// a large tree is still being listed.
constexpr std::size_t kBatch = 256;

bool IsVideo(const std::string& path) {
    return RozszerzenieObslugiwane(std::filesystem::path(path).extension().string());
}

bool Below(const std::string& path, const std::string& folder) {
    return path.starts_with(folder) && path.size() > folder.size() &&
           (folder.ends_with('/') || path[folder.size()] == '/');
}

// The folder as the kernel names it (links resolved), or as given while it is not there.
std::string Resolved(const std::string& folder) {
    char resolved[PATH_MAX];
    return ::realpath(folder.c_str(), resolved) ? std::string(resolved) : AbsolutePath(folder);
}

} // namespace

TWatchedFolders::TWatchedFolders(const std::vector<TObserwowanyKatalog>& folders, TEvents events,
                                 TOptions options)
    : events_(std::move(events)), options_(std::move(options)),
      news_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK), "eventfd"),
      ready_(::epoll_create1(EPOLL_CLOEXEC), "epoll"), settle_(options_.settle) {
    for (const int fd : {watch_.Fd(), news_.get()}) {
        epoll_event readable{EPOLLIN, {.fd = fd}};
        ::epoll_ctl(ready_.get(), EPOLL_CTL_ADD, fd, &readable);
    }
    if (!events_.OnVideo)
        events_.OnVideo = [](const std::string&, int) {};
    if (!events_.OnMessage)
        events_.OnMessage = [](const std::string&) {};
    for (const auto& folder : folders)
        roots_.push_back({folder.katalog, Resolved(folder.katalog), folder.jezyk});
    LookAtRoots();
    StartWalks();
}

TWatchedFolders::~TWatchedFolders() {
    stopWalks_ = true;
    walker_.reset();
}

TWatchedFolders::TClock::time_point TWatchedFolders::NextDeadline() const {
    const auto settled = settle_.NextDeadline();
    return settled && *settled < nextLook_ ? *settled : nextLook_;
}

void TWatchedFolders::Process() {
    const auto now = options_.clock();
    std::uint64_t news;
    (void)!::read(news_.get(), &news, sizeof news);
    for (auto& event : watch_.ReadEvents()) {
        switch (event.kind) {
        case TFolderWatch::TEvent::FileWritten:
            if (IsVideo(event.path))
                settle_.Add(event.path, now);
            break;
        case TFolderWatch::TEvent::FolderArrived:
            if (const TRoot* root = RootOf(event.path); root && root->state == TRootState::Watched)
                walks_.Add({event.path, static_cast<std::size_t>(root - roots_.data()), true});
            break;
        case TFolderWatch::TEvent::FolderGone:
            for (auto& root : roots_)
                if (root.path == event.path && root.state == TRootState::Watched)
                    Missing(root);
            break;
        case TFolderWatch::TEvent::Overflow: // what happened meanwhile is unknown: look again
            for (std::size_t i = 0; i < roots_.size(); ++i)
                if (roots_[i].state == TRootState::Watched)
                    walks_.Add({roots_[i].path, i, true});
            break;
        }
    }
    if (now >= nextLook_)
        LookAtRoots();
    TSubtitlesBeside beside;
    for (const std::string& video : settle_.TakeSettled(now)) {
        const TRoot* root = RootOf(video);
        if (root && !beside.Exist(video))
            events_.OnVideo(video, root->lang);
    }
    StartWalks();
}

void TWatchedFolders::LookAtRoots() {
    nextLook_ = options_.clock() + options_.rescan;
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        TRoot& root = roots_[i];
        if (root.state == TRootState::Missing)
            root.path = Resolved(root.folder); // a link may lead elsewhere by now
        struct stat st {};
        if (::stat(root.path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            if (root.state != TRootState::Missing || !root.missingTold)
                Missing(root);
            continue;
        }
        const bool same = st.st_dev == root.device && st.st_ino == root.inode;
        root.device = st.st_dev;
        root.inode = st.st_ino;
        switch (root.state) {
        case TRootState::Missing:
            if (root.missingTold)
                events_.OnMessage("Obserwowany katalog " + root.folder + " jest znów dostępny");
            root.missingTold = false;
            root.state = TRootState::Watched;
            walks_.Add({root.path, i, true});
            break;
        case TRootState::Watched:
            if (!same) { // another folder in its place, or a drive mounted over it
                watch_.RemoveTree(root.path);
                walks_.Add({root.path, i, true});
            }
            break;
        case TRootState::Listed:
            walks_.Add({root.path, i, false});
            break;
        }
    }
}

void TWatchedFolders::Missing(TRoot& root) {
    watch_.RemoveTree(root.path);
    root.state = TRootState::Missing;
    if (!root.missingTold)
        events_.OnMessage("Obserwowany katalog " + root.folder +
                          " jest niedostępny; program sprawdza go co 10 minut");
    root.missingTold = true;
}

void TWatchedFolders::LimitReached(std::size_t index) {
    TRoot& root = roots_[index];
    if (root.state != TRootState::Watched)
        return;
    watch_.RemoveTree(root.path); // the watches are worth more to other programs than half a tree
    root.state = TRootState::Listed;
    if (!root.limitTold)
        events_.OnMessage("Osiągnięto limit obserwowanych katalogów (fs.inotify.max_user_watches): " +
                          root.folder + " będzie sprawdzany co 10 minut");
    root.limitTold = true;
}

void TWatchedFolders::StartWalks() {
    if (walker_ || walks_.Empty())
        return;
    std::vector<TWalk> walks = walks_.Take();
    walker_ = std::make_unique<TScanThread>([this, walks](TScanThread& thread) { Walk(thread, walks); },
                                            [this] {
                                                walker_.reset();
                                                StartWalks();
                                            });
}

// On the walk's thread: only the folder watch (thread-safe), the queue's file (thread-safe) and the
// walk's own state are touched here. A video waiting in the queue is left to the queue's retries.
void TWatchedFolders::Walk(TScanThread& thread, const std::vector<TWalk>& walks) {
    std::unordered_set<std::string> queued;
    try {
        for (auto& [hash, path] : KolejkaInifile().ReadSectionValues(kKolejkaSection))
            queued.insert(std::move(path));
    } catch (const std::exception& e) { // a damaged queue is no reason to stop watching
        thread.Post([this, reason = std::string(e.what())] { QueueUnreadable(reason); });
    }
    for (const TWalk& walk : walks) {
        std::vector<std::string> batch;
        auto handOver = [&] {
            if (!batch.empty())
                thread.Post([this, files = std::move(batch)] { Listed(files); });
            batch.clear();
        };
        auto onFile = [&](const std::string& file) {
            if (!IsVideo(file) || queued.contains(file))
                return;
            batch.push_back(file);
            if (batch.size() >= kBatch)
                handOver();
        };
        if (!walk.watch)
            TFolderWatch::ListTree(walk.folder, onFile, &stopWalks_);
        else if (watch_.AddTree(walk.folder, onFile, &stopWalks_) == TFolderWatch::TAddResult::Limit)
            thread.Post([this, root = walk.root] { LimitReached(root); });
        handOver();
        if (stopWalks_)
            return;
    }
}

// Videos a walk found: they wait to settle like new ones.
void TWatchedFolders::Listed(const std::vector<std::string>& files) {
    const auto now = options_.clock();
    for (const auto& file : files)
        settle_.Add(file, now);
    const std::uint64_t one = 1; // the owner learns of the new deadlines through Fd()
    (void)!::write(news_.get(), &one, sizeof one);
}

void TWatchedFolders::QueueUnreadable(const std::string& reason) {
    if (events_.OnQueueUnreadable)
        events_.OnQueueUnreadable(reason);
}

const TWatchedFolders::TRoot* TWatchedFolders::RootOf(const std::string& path) const {
    const TRoot* innermost = nullptr;
    for (const auto& root : roots_)
        if (root.state != TRootState::Missing && (path == root.path || Below(path, root.path)) &&
            (!innermost || root.path.size() > innermost->path.size()))
            innermost = &root;
    return innermost;
}

} // namespace subvane
