#pragma once

#include "platform/ProfileFile.h"
#include "subtitles/SubtitlesBeside.h"

#include <chrono>
#include <string>
#include <vector>

namespace subvane {

enum class TTypStatusuKolejka {
    tskNoVideoFile,
    tskSubsNotChecked,
    tskSubsNotFund,
    tskSubsDownloaded,
    tskSubsNotCheckedButExists,
};

// The outcome texts a download reports to the queue (first line), followed by the video path.
inline constexpr const char* kPobranoNapisy = "Pobrano napisy";
inline constexpr const char* kNieZnalezionoNapisow = "Nie znaleziono napisów";

// One waiting video as the queue window lists it.
struct TKolejkaRow {
    std::string Status;
    std::string Hash;
    std::string FilePath;
    TTypStatusuKolejka StatusTyp = TTypStatusuKolejka::tskNoVideoFile;
    std::string NastepnaProba; // when the queue asks again by itself (TKolejka::OdswiezProby)

    // The status follows from the disk: no video, subtitles already beside it, or not checked yet.
    static TKolejkaRow create(const std::string& aFilePath, const std::string& aHash);
    // The same with the folder listings of `beside`, for many rows of one folder.
    static TKolejkaRow create(const std::string& aFilePath, const std::string& aHash,
                              TSubtitlesBeside& beside);
};

// Why a video cannot wait in the queue: its name holds a line break, which the queue's file cannot
// keep. The download says so; the settings are not at fault.
inline constexpr const char* kNazwaNieDoKolejki =
    "nazwa pliku zawiera znak końca wiersza, a kolejka nie może jej zapisać";

// What the queue window shows and does, without the window: the rows from `kolejka.ini`, the progress
// of a "search again for all" run, and the removals.
class TKolejka {
public:
    explicit TKolejka(TProfileFile& kolejkaIni) : ini_(kolejkaIni) {}

    // Rebuilds the rows from the file (videos that are gone are not listed; their keys stay).
    void Load();
    const std::vector<TKolejkaRow>& Rows() const { return rows_; }

    // Starts a run for every row; false (and nothing started) with no rows.
    bool StartSearch();
    // Takes one outcome (status text, video path): advances the progress and updates the rows of that path.
    void Outcome(const std::vector<std::string>& lines);
    int ProgressMax() const { return progressMax_; }
    int ProgressPosition() const { return progressPosition_; }
    bool SearchEnabled() const { return searchEnabled_; }

    // Each row's next try as of `now`: the local date and time, "wkrótce" when it is due (the retries
    // look at the queue every few minutes), "-" for a video that is not asked for again (its subtitles
    // are on the disk), "wyłączone" while the queue is not retried (ponawiaj_kolejke). An entry the
    // retries have not seen yet is first asked for a whole wait after they see it, that is about now.
    void OdswiezProby(std::chrono::system_clock::time_point now);

    void RemoveAt(std::size_t index);
    void RemoveWithSubtitlesOnDisk();
    void RemoveAll();

    // What a download writes: a video without subtitles waits under its service hash, and its retry
    // record (QueueRetry.h) notes this try at `now` and the language; one whose subtitles were saved
    // leaves the queue, record and all. A path with a line break throws std::invalid_argument with
    // kNazwaNieDoKolejki and changes nothing.
    void Add(const std::string& hash, const std::string& filePath, int lang,
             std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
    void Remove(const std::string& hash);

private:
    TProfileFile& ini_;
    std::vector<TKolejkaRow> rows_;
    int progressMax_ = 0;
    int progressPosition_ = 0;
    bool searchEnabled_ = true;
};

} // namespace subvane
