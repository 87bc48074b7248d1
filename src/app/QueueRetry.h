#pragma once

#include "platform/ProfileFile.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace subvane {

// What the queue remembers about asking again for one waiting video. Kept in kolejka.ini in a
// section of its own beside [kolejka], which older versions do not read:
// [ponowienia] <hash> = "<last try, Unix seconds>,<retries made>,<language>".
struct TRetryRecord {
    std::int64_t lastTry = 0; // when the video was last asked for (queued, or retried)
    int retries = 0;          // retries made by the queue so far
    int lang = 0;             // 0 Polish, 1 English: the language the video was asked for
    bool operator==(const TRetryRecord&) const = default;
};
inline constexpr const char* kRetrySection = "ponowienia";

// The latest last try a record may name (1 January 2200): a later one, or one before 1970, is spoilt,
// so that no time computed from it overflows.
inline constexpr std::int64_t kLatestRetryRecord = 7'258'118'400;

// A record that is missing or unreadable is nothing.
std::optional<TRetryRecord> ParseRetry(std::string_view text);
std::optional<TRetryRecord> ReadRetry(const TProfileFile& kolejkaIni, const std::string& hash);
void WriteRetry(TProfileFile& kolejkaIni, const std::string& hash, const TRetryRecord& record);
// The record as a change of a batch of kolejka.ini.
TProfileFile::TChange RetryChange(const std::string& hash, const TRetryRecord& record);

// The waits before the retries of an entry: the first after the video was queued, each next one
// after the retry before it; the last wait repeats.
using TRetrySchedule = std::vector<std::chrono::seconds>;
const TRetrySchedule& DefaultRetrySchedule(); // 1 h, 3 h, 12 h, then daily

// When the entry is asked for again (what the queue window shows).
std::chrono::system_clock::time_point NextRetry(const TRetryRecord& record,
                                                const TRetrySchedule& schedule = DefaultRetrySchedule());

// The queue asking again by itself: every video of [kolejka] whose next try has come is handed to
// `retry` (its path and language) after its record has moved on, so a retry that does not end
// (the service silent, the program stopped) is not repeated before the next wait is over. A video
// that is missing (a drive not mounted) or has subtitles beside it by now keeps its entry and is
// skipped until it is back or they are gone. A record whose entry left the queue is dropped. Nothing
// is asked while the setting ponawiaj_kolejke is off. An entry without a readable record (queued by an
// older version, or spoilt) waits from when this object first saw it; that is kept here, not written,
// so a large old queue costs no write. Each pass changes the file once at most. The owner calls
// Process when the time it returned has come (or sooner), from one thread at a time; it may be a
// background thread.
class TQueueRetry {
public:
    using TClock = std::chrono::system_clock;
    using TRetryFn = std::function<void(const std::string& path, int lang)>;

    // The longest wait between two looks at the queue: a new entry, a video back on its drive or a
    // changed setting is noticed within it.
    static constexpr std::chrono::minutes kLookAgain{5};

    TQueueRetry(TProfileFile& kolejkaIni, TRetryFn retry, TRetrySchedule schedule = DefaultRetrySchedule());

    // Retries what is due at `now`, `allowance` videos at most; returns when to call again (`now`
    // when due videos were left for want of allowance).
    TClock::time_point Process(TClock::time_point now, std::size_t allowance = SIZE_MAX);

private:
    TProfileFile& ini_;
    TRetryFn retry_;
    TRetrySchedule schedule_;
    std::unordered_map<std::string, std::int64_t> firstSeen_; // lower-case hash -> Unix seconds
};

} // namespace subvane
