#pragma once

#include "platform/ScanThread.h"
#include "subtitles/MediaInfo.h"
#include "subtitles/svNapisy.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace subvane {

// What the checks of a found subtitle file concluded.
enum TTypStatusuWyszuk : std::uint8_t {
    tswAllOK = 0,
    tswNoVideoFile = 1,
    tswTmplayer = 2,
    tswSubTooShort = 3,
    tswSubTooLong = 4,
    tswSubFromSubvane = 5,
    tswAlreadyInDB = 6,
};

inline constexpr const char* kStatusGotowe = "Gotowe do wysłania na serwer";
inline constexpr const char* kStatusZSubvane = "Pobrane wcześniej z Subvane";
inline constexpr const char* kStatusTmplayer = "Format TMPlayer nieobsługiwany";
inline constexpr const char* kStatusBrakVideo = "Brak pliku video o nazwie odpowiadającej nazwie napisów";
inline constexpr const char* kStatusWBazie = "Napisy znjadują się już w bazie Subvane";

// One subtitle file found on disk, with its paired video (null when there is none) and the verdict.
struct TSubSearchResult {
    TSubSearchResult(std::shared_ptr<TNapisy> aSubtitles, TTypStatusuWyszuk aStatusTyp, std::string aStatus,
                     bool aCanUpload, std::shared_ptr<TMediaInfo> aVideoFile)
        : CanUpload(aCanUpload), Status(std::move(aStatus)), StatusTyp(aStatusTyp),
          Subtitles(std::move(aSubtitles)), VideoFile(std::move(aVideoFile)) {}

    bool CanUpload;     // chosen for sending
    std::string Status; // shown in the list
    TTypStatusuWyszuk StatusTyp;
    std::shared_ptr<TNapisy> Subtitles;
    std::shared_ptr<TMediaInfo> VideoFile;
};

// The video of a subtitle file: the first of the video extensions, in table order, under which a file
// with the subtitles' name exists (the extension in lower or upper case), tried again with the name
// without a language code ("film.pl.srt": "film.avi"); empty when there is none.
std::string PlikVideoDlaNapisow(const std::string& subtitlePath);

// Subtitles shorter than 60 % of the video are too short, a video shorter than 60 % of the subtitles
// means they are too long; the status tells by how many seconds (rounded half to even).
void OcenDlugosc(TSubSearchResult& wynik, std::int64_t czasFilmuMs, std::int64_t czasNapisowMs);
// The checks that need no service, in their order: the file is loaded (nothing when it is no subtitle
// file or cannot be read), paired with its video and loaded again at the video's frame rate, then
// judged too short or too long against the video, already from the service, TMPlayer, or without a
// video. Throws when the video's facts cannot be read (the file is then left out).
std::unique_ptr<TSubSearchResult> OcenNapisy(const std::string& subtitlePath);
// Whether the service is asked about the entry: it has a video and was not downloaded from the service.
bool DoSprawdzeniaWSerwisie(const TSubSearchResult& wynik);
// Asks the service, without a login, whether it already has subtitles in the entry's language for the
// video; when it has, that is the verdict. Without an answer (or when `cancel` says so, which it does
// within a second) the verdict stays.
void SprawdzWSerwisie(TSubSearchResult& wynik, std::function<bool()> cancel = {});
// The last step: an entry nothing was found against is ready to be sent, and chosen.
void UstalGotowe(TSubSearchResult& wynik);

// The texts of an entry's row: file name, author, format, subtitle duration ("brak danych" for
// MicroDVD without a video), the video's duration, language, status.
std::array<std::string, 7> TekstyWiersza(TSubSearchResult& wynik);

// How many service checks a scan runs at once.
inline constexpr int kRownoczesneSprawdzenia = 3;

// The scan before an upload: the folders and their subfolders are searched for subtitle files (the
// subtitle extensions, grouped per folder in table order), and every one that loads is checked and
// handed to the main thread in the order found, with the number of entries so far. Up to
// `rownoczesneSprawdzenia` service checks run at once. Terminate ends the scan when it next enters a
// folder; the entries found so far are still handed over, then OnTerminate runs. Abandon (the window
// no longer listens) ends it at once, its service checks too, and hands over nothing more.
class TThreadSearchFiles {
public:
    struct TEvents {
        std::function<void(const std::string& folder)> OnFolder; // a folder other than the last shown
        std::function<void(std::shared_ptr<TSubSearchResult> wynik, int IloscZnalezionych)> OnFound;
        std::function<void()> OnTerminate;
    };

    TThreadSearchFiles(std::vector<std::string> Dirs, TEvents events,
                       int rownoczesneSprawdzenia = kRownoczesneSprawdzenia);
    void Terminate() { FTerminated = true; }
    void Abandon() { thread_.Stop(); }

private:
    void Execute(TScanThread& thread);

    const std::vector<std::string> Dirs;
    const TEvents events_;
    const int rownoczesneSprawdzenia_;
    std::atomic<bool> FTerminated{false};
    TScanThread thread_; // last: it starts at once
};

} // namespace subvane
