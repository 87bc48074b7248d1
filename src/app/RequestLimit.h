#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace subvane {

// At most so many requests in any minute: the limit of unattended work (watched folders, the
// queue's retries), so that a whole film library does not flood the service. A sliding minute: the
// starts of the last minute are remembered, however the limit changes.
class TRequestLimit {
public:
    using TClock = std::chrono::steady_clock;
    static constexpr std::chrono::minutes kWindow{1};

    // How many may start at `now` under `perMinute`.
    std::size_t Free(TClock::time_point now, int perMinute);
    // One starts at `now`; the caller asked Free first.
    void Take(TClock::time_point now);
    // When the next one may start: `now` when one is free.
    TClock::time_point NextFree(TClock::time_point now, int perMinute);

private:
    void Forget(TClock::time_point now);

    std::deque<TClock::time_point> started_;
};

} // namespace subvane
