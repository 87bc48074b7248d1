#include "app/RequestLimit.h"

#include <algorithm>

namespace subvane {

void TRequestLimit::Forget(TClock::time_point now) {
    while (!started_.empty() && started_.front() + kWindow <= now)
        started_.pop_front();
}

std::size_t TRequestLimit::Free(TClock::time_point now, int perMinute) {
    Forget(now);
    const auto limit = static_cast<std::size_t>(std::max(perMinute, 0));
    return limit > started_.size() ? limit - started_.size() : 0;
}

void TRequestLimit::Take(TClock::time_point now) {
    started_.push_back(now);
}

TRequestLimit::TClock::time_point TRequestLimit::NextFree(TClock::time_point now, int perMinute) {
    if (Free(now, perMinute) > 0 || perMinute <= 0)
        return now;
    // One more is free once enough of the starts of the last minute have left it.
    return started_[started_.size() - static_cast<std::size_t>(perMinute)] + kWindow;
}

} // namespace subvane
