#include "app/Kolejka.h"

#include "app/QueueRetry.h"
#include "platform/Ascii.h"
#include "settings/Settings.h"

#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <unordered_map>

namespace subvane {

TKolejkaRow TKolejkaRow::create(const std::string& aFilePath, const std::string& aHash) {
    TSubtitlesBeside beside;
    return create(aFilePath, aHash, beside);
}

TKolejkaRow TKolejkaRow::create(const std::string& aFilePath, const std::string& aHash,
                                TSubtitlesBeside& beside) {
    TKolejkaRow row{"", aHash, aFilePath, TTypStatusuKolejka::tskNoVideoFile, ""};
    std::error_code ec;
    if (!std::filesystem::exists(aFilePath, ec)) {
        row.Status = "Brak pliku video";
    } else if (beside.Exist(aFilePath)) {
        row.StatusTyp = TTypStatusuKolejka::tskSubsNotCheckedButExists;
        row.Status = "Nie sprawdzono jeszcze, znaleziono napisy na dysku";
    } else {
        row.StatusTyp = TTypStatusuKolejka::tskSubsNotChecked;
        row.Status = "Nie sprawdzono jeszcze";
    }
    return row;
}

void TKolejka::Load() {
    progressPosition_ = 0;
    rows_.clear();
    TSubtitlesBeside beside; // a folder of many waiting videos is listed once
    for (const auto& [hash, path] : ini_.ReadSectionValues(kKolejkaSection)) {
        auto row = TKolejkaRow::create(path, hash, beside);
        if (row.StatusTyp != TTypStatusuKolejka::tskNoVideoFile)
            rows_.push_back(std::move(row));
    }
}

namespace {

std::string LocalDateTime(std::chrono::system_clock::time_point at) {
    const std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    char text[32] = "";
    if (::localtime_r(&t, &local))
        std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &local);
    return text;
}

} // namespace

void TKolejka::OdswiezProby(std::chrono::system_clock::time_point now) {
    const bool ponawiana = Setting(ustawienia::ponawiaj_kolejke);
    std::unordered_map<std::string, std::string> records; // by the hash in lower case, as keys compare
    try {
        if (ponawiana && !rows_.empty())
            for (auto& [hash, value] : ini_.ReadSectionValues(kRetrySection))
                records.emplace(AsciiLower(hash), std::move(value));
    } catch (const std::exception&) {
        // The file broke since the rows were read: the times shown are those of entries without a record.
    }
    for (auto& row : rows_) {
        if (!ponawiana) {
            row.NastepnaProba = "wyłączone";
            continue;
        }
        if (row.StatusTyp == TTypStatusuKolejka::tskSubsDownloaded ||
            row.StatusTyp == TTypStatusuKolejka::tskSubsNotCheckedButExists) {
            row.NastepnaProba = "-";
            continue;
        }
        const auto found = records.find(AsciiLower(row.Hash));
        const auto record = found != records.end() ? ParseRetry(found->second) : std::nullopt;
        const auto at = record ? NextRetry(*record) : now + DefaultRetrySchedule().front();
        row.NastepnaProba = at <= now ? "wkrótce" : LocalDateTime(at);
    }
}

bool TKolejka::StartSearch() {
    if (rows_.empty())
        return false;
    // One less than the rows: the run counts as over one outcome early.
    progressMax_ = static_cast<int>(rows_.size()) - 1;
    progressPosition_ = 0;
    searchEnabled_ = false;
    return true;
}

void TKolejka::Outcome(const std::vector<std::string>& lines) {
    progressPosition_ = std::min(progressPosition_ + 1, progressMax_);
    if (lines.size() >= 2) {
        const std::string& status = lines[0];
        for (auto& row : rows_) {
            if (row.FilePath != lines[1])
                continue;
            row.Status = status;
            if (status == kNieZnalezionoNapisow)
                row.StatusTyp = TTypStatusuKolejka::tskSubsNotFund;
            else if (status == kPobranoNapisy)
                row.StatusTyp = TTypStatusuKolejka::tskSubsDownloaded;
        }
    }
    if (progressPosition_ == progressMax_)
        searchEnabled_ = true;
}

void TKolejka::Add(const std::string& hash, const std::string& filePath, int lang,
                   std::chrono::system_clock::time_point now) {
    if (filePath.find_first_of("\r\n") != std::string::npos)
        throw std::invalid_argument(kNazwaNieDoKolejki);
    // Every miss starts the wait again; how far the retries got stays.
    const int retries = ReadRetry(ini_, hash).value_or(TRetryRecord{}).retries;
    ini_.Apply(
        {{kKolejkaSection, hash, filePath},
         RetryChange(hash, {std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count(),
                            retries, lang == 1 ? 1 : 0})});
}

namespace {

std::vector<TProfileFile::TChange> Removal(const std::string& hash) {
    return {{kKolejkaSection, hash, std::nullopt}, {kRetrySection, hash, std::nullopt}};
}

} // namespace

void TKolejka::Remove(const std::string& hash) {
    ini_.Apply(Removal(hash));
}

void TKolejka::RemoveAt(std::size_t index) {
    if (index >= rows_.size())
        return;
    Remove(rows_[index].Hash);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
}

// The removals of many rows reach the file together.
void TKolejka::RemoveWithSubtitlesOnDisk() {
    TSubtitlesBeside beside;
    std::vector<TProfileFile::TChange> changes;
    std::vector<TKolejkaRow> kept;
    for (const auto& row : rows_) {
        if (beside.Exist(row.FilePath)) {
            for (auto& change : Removal(row.Hash))
                changes.push_back(std::move(change));
        } else {
            kept.push_back(row);
        }
    }
    if (!changes.empty())
        ini_.Apply(changes);
    rows_ = std::move(kept);
}

void TKolejka::RemoveAll() {
    std::vector<TProfileFile::TChange> changes;
    for (const auto& row : rows_)
        for (auto& change : Removal(row.Hash))
            changes.push_back(std::move(change));
    if (!changes.empty())
        ini_.Apply(changes);
    rows_.clear();
}

} // namespace subvane
