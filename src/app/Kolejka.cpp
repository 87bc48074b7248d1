#include "app/Kolejka.h"

#include "app/QueueRetry.h"
#include "settings/Settings.h"
#include "subtitles/SubtitlesBeside.h"

#include <ctime>
#include <filesystem>

namespace subvane {

TKolejkaRow TKolejkaRow::create(const std::string& aFilePath, const std::string& aHash) {
    TKolejkaRow row{"", aHash, aFilePath, TTypStatusuKolejka::tskNoVideoFile, ""};
    std::error_code ec;
    if (!std::filesystem::exists(aFilePath, ec)) {
        row.Status = "Brak pliku video";
    } else if (CzyIstniejaNapisyDlaFilmu(aFilePath)) {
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
    for (const auto& hash : ini_.ReadSection(kKolejkaSection)) {
        auto row = TKolejkaRow::create(ini_.ReadString(kKolejkaSection, hash, ""), hash);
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
        const auto record = ReadRetry(ini_, row.Hash);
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
    ini_.WriteString(kKolejkaSection, hash, filePath);
    // Every miss starts the wait again; how far the retries got stays.
    const int retries = ReadRetry(ini_, hash).value_or(TRetryRecord{}).retries;
    WriteRetry(ini_, hash,
               {std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count(), retries,
                lang == 1 ? 1 : 0});
}

void TKolejka::Remove(const std::string& hash) {
    if (ini_.ValueExists(kKolejkaSection, hash))
        ini_.DeleteKey(kKolejkaSection, hash);
    if (ini_.ValueExists(kRetrySection, hash))
        ini_.DeleteKey(kRetrySection, hash);
}

void TKolejka::RemoveAt(std::size_t index) {
    if (index >= rows_.size())
        return;
    Remove(rows_[index].Hash);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TKolejka::RemoveWithSubtitlesOnDisk() {
    for (std::size_t i = rows_.size(); i-- > 0;) {
        if (CzyIstniejaNapisyDlaFilmu(rows_[i].FilePath)) {
            Remove(rows_[i].Hash);
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void TKolejka::RemoveAll() {
    for (const auto& row : rows_)
        Remove(row.Hash);
    rows_.clear();
}

} // namespace subvane
