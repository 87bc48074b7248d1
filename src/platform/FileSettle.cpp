#include "platform/FileSettle.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace subvane {
namespace {

struct TFileState {
    bool regular = false;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
};

TFileState State(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return {true, static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

} // namespace

void TFileSettle::Add(const std::string& path, TClock::time_point now) {
    const TFileState state = State(path);
    if (auto found = byPath_.find(path); found != byPath_.end()) {
        order_.erase(found->second);
        byPath_.erase(found);
    }
    if (!state.regular)
        return;
    order_.push_back({path, state.size, state.modifiedNs, now + settle_});
    byPath_[path] = std::prev(order_.end());
}

std::vector<std::string> TFileSettle::TakeSettled(TClock::time_point now) {
    std::vector<std::string> settled;
    while (!order_.empty() && order_.front().deadline <= now) {
        TWaiting waiting = std::move(order_.front());
        order_.pop_front();
        byPath_.erase(waiting.path);
        const TFileState state = State(waiting.path);
        if (!state.regular)
            continue;
        if (state.size != waiting.size || state.modifiedNs != waiting.modifiedNs) {
            // Still changing: a later deadline than every other wait, so it goes last.
            order_.push_back({std::move(waiting.path), state.size, state.modifiedNs, now + settle_});
            byPath_[order_.back().path] = std::prev(order_.end());
            continue;
        }
        if (!OpenForWriting(waiting.path))
            settled.push_back(std::move(waiting.path));
    }
    return settled;
}

std::optional<TFileSettle::TClock::time_point> TFileSettle::NextDeadline() const {
    if (order_.empty())
        return std::nullopt;
    return order_.front().deadline;
}

bool OpenForWriting(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A read lease is refused (EAGAIN) exactly while a writer has the file open; ours is let go at once.
    const bool writer = ::fcntl(fd, F_SETLEASE, F_RDLCK) != 0 && errno == EAGAIN;
    if (!writer)
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    ::close(fd);
    return writer;
}

} // namespace subvane
