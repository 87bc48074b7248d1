#include "app/QueueRetry.h"

#include "platform/Ascii.h"
#include "settings/Settings.h"
#include "subtitles/SubtitlesBeside.h"

#include <algorithm>
#include <charconv>
#include <climits>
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

} // namespace

std::optional<TRetryRecord> ParseRetry(std::string_view text) {
    TRetryRecord record;
    if (!Number(text, record.lastTry, false) || !Number(text, record.retries, false) ||
        !Number(text, record.lang, true) || record.lastTry < 0 || record.lastTry > kLatestRetryRecord ||
        record.retries < 0 || (record.lang != 0 && record.lang != 1))
        return std::nullopt;
    return record;
}

std::optional<TRetryRecord> ReadRetry(const TProfileFile& kolejkaIni, const std::string& hash) {
    return ParseRetry(kolejkaIni.ReadString(kRetrySection, hash, ""));
}

TProfileFile::TChange RetryChange(const std::string& hash, const TRetryRecord& record) {
    return {kRetrySection, hash,
            std::to_string(record.lastTry) + ',' + std::to_string(record.retries) + ',' +
                std::to_string(record.lang)};
}

void WriteRetry(TProfileFile& kolejkaIni, const std::string& hash, const TRetryRecord& record) {
    kolejkaIni.Apply({RetryChange(hash, record)});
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

TQueueRetry::TClock::time_point TQueueRetry::Process(TClock::time_point now, std::size_t allowance) {
    TClock::time_point next = now + kLookAgain;
    if (!Setting(ustawienia::ponawiaj_kolejke))
        return next;
    std::unordered_map<std::string, std::string> records; // by the hash in lower case, as keys compare
    for (auto& [hash, value] : ini_.ReadSectionValues(kRetrySection))
        records.emplace(AsciiLower(hash), std::move(value));
    std::unordered_map<std::string, std::int64_t> firstSeen;
    std::vector<TProfileFile::TChange> changes;
    std::vector<std::pair<std::string, int>> retries;
    TSubtitlesBeside beside;
    for (const auto& [hash, path] : ini_.ReadSectionValues(kKolejkaSection)) {
        const std::string id = AsciiLower(hash);
        const auto found = records.find(id);
        std::optional<TRetryRecord> record;
        if (found != records.end()) {
            record = ParseRetry(found->second);
            records.erase(found);
        }
        if (!record || record->lastTry > Seconds(now)) {
            // No record, a spoilt one, or one from a clock that was ahead: the wait starts now.
            const auto seen = firstSeen_.find(id);
            const std::int64_t since = seen != firstSeen_.end() ? seen->second : Seconds(now);
            firstSeen.emplace(id, since);
            record = TRetryRecord{since, 0, 0};
        }
        const TClock::time_point due = NextRetry(*record, schedule_);
        if (due > now) {
            next = std::min(next, due);
            continue;
        }
        if (retries.size() >= allowance) { // its turn comes when the owner allows more
            next = now;
            continue;
        }
        if (path.empty() || !RegularFile(path) || beside.Exist(path))
            continue;
        const int made = record->retries < INT_MAX ? record->retries + 1 : INT_MAX;
        const TRetryRecord retried{Seconds(now), made, record->lang};
        changes.push_back(RetryChange(hash, retried));
        firstSeen.erase(id);
        next = std::min(next, NextRetry(retried, schedule_));
        retries.emplace_back(path, record->lang);
    }
    firstSeen_ = std::move(firstSeen);
    // Records of entries that left the queue some other way (an older version, an edit by hand).
    for (const auto& [hash, value] : records)
        changes.push_back({kRetrySection, hash, std::nullopt});
    if (!changes.empty())
        ini_.Apply(changes);
    for (const auto& [path, lang] : retries)
        retry_(path, lang);
    return next;
}

} // namespace subvane
