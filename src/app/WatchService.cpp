#include "app/WatchService.h"

#include "platform/BackgroundWork.h"
#include "settings/Settings.h"

#include <algorithm>
#include <sys/epoll.h>
#include <sys/eventfd.h>

namespace subvane {

struct TWatchService::TRetryPass {
    std::vector<std::pair<std::string, int>> videos;
    TQueueRetry::TClock::time_point next;
    std::string error; // the queue could not be read or written
};

TWatchService::TWatchService(const std::vector<TObserwowanyKatalog>& folders, TEvents events,
                             TWatchedFolders::TOptions options, TRetrySchedule schedule)
    : events_(std::move(events)), options_(std::move(options)), folderList_(folders),
      schedule_(std::move(schedule)), lock_("SubvaneWatch"),
      news_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK), "eventfd"),
      ready_(::epoll_create1(EPOLL_CLOEXEC), "epoll"), pass_(std::make_shared<TRetryPass>()) {
    if (!events_.OnDownload)
        events_.OnDownload = [](const std::string&, int) {};
    if (!events_.OnMessage)
        events_.OnMessage = [](const std::string&) {};
    epoll_event readable{EPOLLIN, {.fd = news_.get()}};
    ::epoll_ctl(ready_.get(), EPOLL_CTL_ADD, news_.get(), &readable);
    if (lock_.TryAcquire())
        Start();
    else
        lockAt_ = TClock::now() + kLookForLockEvery;
}

TWatchService::~TWatchService() {
    retryJob_.request_stop(); // its findings are for nobody now
}

void TWatchService::Start() {
    SetFolders(folderList_);
    // The pass runs on a thread of its own and only collects what is due; this object hands it over.
    retry_ = std::make_shared<TQueueRetry>(
        KolejkaInifile(),
        [pass = pass_.get()](const std::string& video, int lang) { pass->videos.emplace_back(video, lang); },
        schedule_);
    retryAt_ = TClock::now() + kFirstRetryPassAfter;
}

void TWatchService::SetFolders(const std::vector<TObserwowanyKatalog>& folders) {
    folderList_ = folders;
    if (!Running())
        return;
    folders_.reset(); // its walk ends before another one starts; its descriptor leaves the set closed
    if (folders.empty())
        return;
    folders_ = std::make_unique<TWatchedFolders>(
        folders,
        TWatchedFolders::TEvents{[this](const std::string& video, int lang) { Enqueue(video, lang); },
                                 events_.OnMessage,
                                 [this](const std::string& reason) { QueueUnreadable(reason); }},
        options_);
    epoll_event readable{EPOLLIN, {.fd = folders_->Fd()}};
    ::epoll_ctl(ready_.get(), EPOLL_CTL_ADD, folders_->Fd(), &readable);
}

void TWatchService::Enqueue(const std::string& video, int lang) {
    if (waitingKeys_.insert(video + '\n' + std::to_string(lang)).second)
        waiting_.emplace_back(video, lang);
}

void TWatchService::HandOver(TClock::time_point now) {
    const int perMinute = ZapytanNaMinute();
    while (!waiting_.empty() && limit_.Free(now, perMinute) > 0) {
        auto [video, lang] = std::move(waiting_.front());
        waiting_.pop_front();
        waitingKeys_.erase(video + '\n' + std::to_string(lang));
        limit_.Take(now);
        events_.OnDownload(video, lang);
    }
}

void TWatchService::QueueUnreadable(const std::string& reason) {
    if (!queueTold_)
        events_.OnMessage(kKolejkaNieczytelna + reason);
    queueTold_ = true;
}

void TWatchService::StartRetryPass(TClock::time_point now) {
    // The retries take what the limit leaves once the videos waiting already are handed over.
    const std::size_t free = limit_.Free(now, ZapytanNaMinute());
    const std::size_t allowance = free > waiting_.size() ? free - waiting_.size() : 0;
    if (allowance == 0) {
        retryAt_ = std::max(limit_.NextFree(now, ZapytanNaMinute()), now + std::chrono::seconds(1));
        return;
    }
    retrying_ = true;
    pass_->videos.clear();
    pass_->error.clear();
    retryJob_ = RunInBackground(
        [retry = retry_, pass = pass_, allowance](std::stop_token) {
            const auto wall = TQueueRetry::TClock::now();
            try {
                pass->next = retry->Process(wall, allowance);
            } catch (const std::exception& e) {
                pass->error = e.what();
                pass->next = wall + TQueueRetry::kLookAgain;
            }
        },
        [this] { RetryPassDone(); });
}

void TWatchService::RetryPassDone() {
    retrying_ = false;
    const auto now = TClock::now();
    const auto wait = pass_->next - TQueueRetry::TClock::now();
    retryAt_ = now + std::chrono::duration_cast<TClock::duration>(std::max(wait, decltype(wait)::zero()));
    if (!pass_->error.empty())
        QueueUnreadable(pass_->error);
    else
        queueTold_ = false; // said again should it break again
    for (const auto& [video, lang] : pass_->videos)
        Enqueue(video, lang);
    pass_->videos.clear();
    const std::uint64_t one = 1; // the owner hands them over in Process
    (void)!::write(news_.get(), &one, sizeof one);
}

void TWatchService::Process() {
    if (!Running()) {
        if (!lock_.TryAcquire()) {
            lockAt_ = TClock::now() + kLookForLockEvery;
            return;
        }
        Start();
    }
    std::uint64_t news;
    (void)!::read(news_.get(), &news, sizeof news);
    if (folders_)
        folders_->Process();
    const auto now = options_.clock();
    if (!retrying_ && TClock::now() >= retryAt_)
        StartRetryPass(now);
    HandOver(now);
}

TWatchService::TClock::time_point TWatchService::NextDeadline() const {
    if (!Running())
        return lockAt_;
    auto next = retrying_ ? TClock::now() + TQueueRetry::kLookAgain : retryAt_;
    if (folders_)
        next = std::min(next, folders_->NextDeadline());
    if (!waiting_.empty())
        next = std::min(next, limit_.NextFree(options_.clock(), ZapytanNaMinute()));
    return next;
}

} // namespace subvane
