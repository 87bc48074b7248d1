#pragma once

#include <chrono>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace subvane {

// Files waiting to be complete: a file counts as complete once it has kept its size and modification
// time for the settle time and no process has it open for writing. Only regular files ever count.
class TFileSettle {
public:
    using TClock = std::chrono::steady_clock;

    explicit TFileSettle(std::chrono::milliseconds settle) : settle_(settle) {}

    // Starts the file's wait at `now`; a file already waiting starts it again.
    void Add(const std::string& path, TClock::time_point now);
    // The files whose wait is over at `now` and that are complete, in the order their waits ended. A
    // file that changed meanwhile waits again; one still open for writing leaves the list (closing it
    // reports it again), and so does one that is gone or no regular file.
    std::vector<std::string> TakeSettled(TClock::time_point now);

    // When the first wait ends; nothing when no file waits.
    std::optional<TClock::time_point> NextDeadline() const;
    std::size_t Waiting() const { return order_.size(); }

private:
    struct TWaiting {
        std::string path;
        std::uint64_t size = 0;
        std::int64_t modifiedNs = 0;
        TClock::time_point deadline;
    };

    std::chrono::milliseconds settle_;
    std::list<TWaiting> order_; // by deadline: every wait is equally long
    std::unordered_map<std::string, std::list<TWaiting>::iterator> byPath_;
};

// Whether some process has the regular file open for writing: a read lease cannot be taken on it
// then. False when that cannot be known (a file of another user, a file system without leases).
bool OpenForWriting(const std::string& path);

} // namespace subvane
