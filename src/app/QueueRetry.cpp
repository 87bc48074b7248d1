#include "app/QueueRetry.h"

#include "platform/Ascii.h"
#include "settings/Settings.h"
#include "subtitles/SubtitlesBeside.h"

#include <algorithm>
#include <charconv>
#include <sys/stat.h>
#include <unordered_map>

namespace subvane {
namespace {

using namespace std::chrono_literals;

template <typename T> bool Number(std::string_view& text, T& value, bool last) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc())
        return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    if (last)
        return text.empty();
    if (!text.starts_with(','))
        return false;
    text.remove_prefix(1);
    return true;
}

std::int64_t Seconds(TQueueRetry::TClock::time_point t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

bool RegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<TRetryRecord> ParseRetry(std::string_view text) {
    TRetryRecord record;
    if (!Number(text, record.lastTry, false) || !Number(text, record.retries, false) ||
        !Number(text, record.lang, true) || record.retries < 0 || (record.lang != 0 && record.lang != 1))
        return std::nullopt;
    return record;
}

} // namespace

std::optional<TRetryRecord> ReadRetry(const TProfileFile& kolejkaIni, const std::string& hash) {
    return ParseRetry(kolejkaIni.ReadString(kRetrySection, hash, ""));
}

void WriteRetry(TProfileFile& kolejkaIni, const std::string& hash, const TRetryRecord& record) {
    kolejkaIni.WriteString(kRetrySection, hash,
                           std::to_string(record.lastTry) + ',' + std::to_string(record.retries) + ',' +
                               std::to_string(record.lang));
}

const TRetrySchedule& DefaultRetrySchedule() {
    static const TRetrySchedule schedule{1h, 3h, 12h, 24h};
    return schedule;
}

std::chrono::system_clock::time_point NextRetry(const TRetryRecord& record, const TRetrySchedule& schedule) {
    const std::size_t stage = std::min(static_cast<std::size_t>(record.retries), schedule.size() - 1);
    return std::chrono::system_clock::time_point(std::chrono::seconds(record.lastTry)) + schedule[stage];
}

TQueueRetry::TQueueRetry(TProfileFile& kolejkaIni, TRetryFn retry, TRetrySchedule schedule)
    : ini_(kolejkaIni), retry_(std::move(retry)), schedule_(std::move(schedule)) {
    if (schedule_.empty())
        schedule_ = DefaultRetrySchedule();
}

TQueueRetry::TClock::time_point TQueueRetry::Process(TClock::time_point now) {
    TClock::time_point next = now + kLookAgain;
    if (!Setting(ustawienia::ponawiaj_kolejke))
        return next;
    std::unordered_map<std::string, std::string> records; // by the hash in lower case, as keys compare
    for (auto& [hash, value] : ini_.ReadSectionValues(kRetrySection))
        records.emplace(AsciiLower(hash), std::move(value));
    TSubtitlesBeside beside;
    for (const auto& [hash, path] : ini_.ReadSectionValues(kKolejkaSection)) {
        const auto found = records.find(AsciiLower(hash));
        std::optional<TRetryRecord> record;
        if (found != records.end()) {
            record = ParseRetry(found->second);
            records.erase(found);
        }
        if (!record) {
            // Queued by a version that keeps no record, or the record was spoilt: the wait starts now.
            record = TRetryRecord{Seconds(now), 0, 0};
            WriteRetry(ini_, hash, *record);
        }
        const TClock::time_point due = NextRetry(*record, schedule_);
        if (due > now) {
            next = std::min(next, due);
            continue;
        }
        if (path.empty() || !RegularFile(path) || beside.Exist(path))
            continue;
        const TRetryRecord retried{Seconds(now), record->retries + 1, record->lang};
        WriteRetry(ini_, hash, retried);
        next = std::min(next, NextRetry(retried, schedule_));
        retry_(path, record->lang);
    }
    // Records of entries that left the queue some other way (an older version, an edit by hand).
    for (const auto& [hash, value] : records)
        ini_.DeleteKey(kRetrySection, hash);
    return next;
}

} // namespace subvane
