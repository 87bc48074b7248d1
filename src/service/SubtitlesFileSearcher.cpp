/*
 * Scans folders for subtitle files and turns each readable one into a list entry with a verdict.
 * OcenNapisy reads the file, looks for its video and rates it locally. Entries with a video that
 * are not marked as coming from the service are also checked against the service by
 * SprawdzWSerwisie, run through std::async, with a bounded number of checks at once.
 * TThreadSearchFiles::Execute keeps the entries in a queue so they are handed over in the order
 * found. Each entry is finished by UstalGotowe and posted to OnFound with its running number,
 * while folder changes go to OnFolder.
 */
#include "service/SubtitlesFileSearcher.h"

#include "platform/FileSearcher.h"
#include "service/ApiSubvane.h"
#include "subtitles/SubtitlesBeside.h"
#include "subtitles/VideoExtensions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <future>
#include <stdexcept>

namespace subvane {
namespace fs = std::filesystem;
using napisy_detail::RoundHalfEven;

namespace {

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The video's duration in ms; a text that is no number makes the entry fail, as a broken video does.
std::int64_t CzasFilmuMs(const TMediaInfo& video) {
    // The whole text must parse as one integer: an empty text, or one such as "1234ms", throws.
    const std::string text = video.Value(TMediaValue::czas_trwania_ms);
    std::int64_t ms = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ms);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw std::runtime_error("Nieznany czas trwania filmu: " + video.FileName());
    return ms;
}

// The format must take exactly one %lld. The milliseconds are rounded to whole seconds
// half-to-even (2500 gives 2, 3500 gives 4), and text beyond 159 characters is cut off.
std::string Sekund(const char* format, double ms) {
    char text[160];
    std::snprintf(text, sizeof text, format, static_cast<long long>(RoundHalfEven(ms / 1000)));
    return text;
}

std::shared_ptr<TNapisy> Wczytaj(const std::string& path, double fps) {
    auto napisy = std::make_shared<TNapisy>(fps);
    napisy->LoadFromFile(path);
    return napisy;
}

} // namespace

// Candidates are tried stem by stem, each video extension in lower case and then in upper case,
// and the first regular file that exists wins. The error_code keeps an unreadable folder from
// throwing. The result is an empty string when nothing matches.
std::string PlikVideoDlaNapisow(const std::string& subtitlePath) {
    const fs::path subtitles(subtitlePath);
    const std::string stem = subtitles.stem().string();
    // "film.pl.srt" belongs to "film.avi" unless a video is named "film.pl" itself.
    std::vector<std::string> stems{stem};
    if (const std::string_view bare = WithoutLanguageCode(stem); bare.size() != stem.size())
        stems.emplace_back(bare);
    std::error_code ec;
    for (const std::string& name : stems) {
        for (std::string_view ext : kVideoExtensions) {
            for (const std::string& spelling : {std::string(ext), Upper(ext)}) {
                const fs::path video = subtitles.parent_path() / (name + '.' + spelling);
                if (fs::is_regular_file(video, ec))
                    return video.string();
            }
        }
    }
    return {};
}

void OcenDlugosc(TSubSearchResult& wynik, std::int64_t czasFilmuMs, std::int64_t czasNapisowMs) {
    const double M = static_cast<double>(czasFilmuMs);
    const double S = static_cast<double>(czasNapisowMs);
    // Subtitles shorter than 60% of the film are too short: with a film of 100000 ms and subtitles
    // of 50000 ms, 50000 < 60000, so they are reported 50 seconds short.
    if (S < RoundHalfEven(M * 0.6)) {
        wynik.Status =
            Sekund("Napisy prawdopodobnie za krótkie, są krótsze o %lld sekund(y) od filmu", M - S);
        wynik.StatusTyp = tswSubTooShort;
    }
    // The reverse test for length: a film of 0 ms with any positive subtitle length counts as too
    // long. When neither test holds, the entry's status is left untouched.
    if (M < RoundHalfEven(S * 0.6)) {
        wynik.Status = Sekund("Napisy prawdopodobnie za długie, są dłuższe o %lld sekund(y) od filmu", S - M);
        wynik.StatusTyp = tswSubTooLong;
    }
}

std::unique_ptr<TSubSearchResult> OcenNapisy(const std::string& subtitlePath) {
    std::shared_ptr<TNapisy> napisy;
    try {
        // The first read, at fps 0, only decides whether the file is usable subtitles at all.
        napisy = Wczytaj(subtitlePath, 0);
    } catch (const std::runtime_error&) {
        return nullptr; // unreadable
    }
    if (napisy->TypNapisow() == tnUnknown)
        return nullptr;

    std::shared_ptr<TMediaInfo> video;
    if (std::string videoPath = PlikVideoDlaNapisow(subtitlePath); !videoPath.empty()) {
        video = std::make_shared<TMediaInfo>(videoPath);
        napisy = Wczytaj(subtitlePath, video->video_fps_float()); // frame-based formats get real times
    }
    auto wynik = std::make_unique<TSubSearchResult>(napisy, tswAllOK, std::string(), false, video);
    // CzasFilmuMs may throw, and nothing here catches it, so the exception leaves this function.
    if (video)
        OcenDlugosc(*wynik, CzasFilmuMs(*video), napisy->czas_trwania_msec());
    // The verdicts overwrite one another, so the last that applies wins: a missing video, then
    // TMPlayer, then subtitles from the service, then the length verdict.
    if (!napisy->DodanoStopke) {
        wynik->Status = kStatusZSubvane;
        wynik->StatusTyp = tswSubFromSubvane;
    }
    if (napisy->TypNapisow() == tnTMPLAYER) {
        wynik->Status = kStatusTmplayer;
        wynik->StatusTyp = tswTmplayer;
    }
    if (!video) {
        wynik->Status = kStatusBrakVideo;
        wynik->StatusTyp = tswNoVideoFile;
    }
    // Known before the entry is listed; later readers (the list, an upload) only read them.
    napisy->autor();
    napisy->jezyk();
    return wynik;
}

// Only entries with a video whose final verdict is not "from the service" are checked there.
bool DoSprawdzeniaWSerwisie(const TSubSearchResult& wynik) {
    return wynik.VideoFile && wynik.StatusTyp != tswSubFromSubvane;
}

// The return value of Execute is ignored. Only CheckedSubsAreAvailable changes the entry, and any
// std::exception leaves it as it was.
void SprawdzWSerwisie(TSubSearchResult& wynik, std::function<bool()> cancel) {
    try {
        TApiSubvane api;
        api.CancelRequested = std::move(cancel);
        api.SendVideoInfo(wynik.VideoFile.get());
        api.IsSubsInDB(wynik.VideoFile->HashSubvane(), wynik.Subtitles->jezykKrotki());
        api.Execute();
        if (api.CheckedSubsAreAvailable) {
            wynik.Status = kStatusWBazie;
            wynik.StatusTyp = tswAlreadyInDB;
        }
    } catch (const std::exception&) {
        // without an answer the local verdict stands
    }
}

void UstalGotowe(TSubSearchResult& wynik) {
    // An entry that already has a verdict keeps it and is not marked for upload.
    if (!wynik.Status.empty())
        return;
    wynik.Status = kStatusGotowe;
    wynik.StatusTyp = tswAllOK;
    wynik.CanUpload = true;
}

std::array<std::string, 7> TekstyWiersza(TSubSearchResult& wynik) {
    TNapisy& napisy = *wynik.Subtitles;
    // An MDVD file read without a video's fps has no real times, so its duration column shows
    // "brak danych".
    const bool bezCzasu = napisy.TypNapisow() == tnMDVD && !wynik.VideoFile;
    return {fs::path(napisy.Path).filename().string(),
            napisy.autor(),
            napisy.format_napisow_org(),
            bezCzasu ? "brak danych" : napisy.czas_trwania_sformatowany(),
            wynik.VideoFile ? wynik.VideoFile->czas_trwania_sformatowany_krotki() : std::string(),
            napisy.jezyk(),
            wynik.Status};
}

// A limit of zero or below becomes 1, so at least one service check can run.
TThreadSearchFiles::TThreadSearchFiles(std::vector<std::string> aDirs, TEvents events,
                                       int rownoczesneSprawdzenia)
    : Dirs(std::move(aDirs)), events_(std::move(events)),
      rownoczesneSprawdzenia_(std::max(1, rownoczesneSprawdzenia)),
      thread_([this](TScanThread& thread) { Execute(thread); },
              [this] {
                  if (events_.OnTerminate)
                      events_.OnTerminate();
              }) {}

void TThreadSearchFiles::Execute(TScanThread& thread) {
    // Entries in the order found; an entry leaves the front once its service check (if any) is done.
    struct TOczekujacy {
        std::shared_ptr<TSubSearchResult> wynik;
        std::future<void> sprawdzenie;
        // An entry without a check is ready at once. Otherwise the future is polled without
        // waiting.
        bool Gotowy() const {
            return !sprawdzenie.valid() ||
                   sprawdzenie.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        }
    };
    std::deque<TOczekujacy> kolejka;
    int IloscZnalezionych = 0;
    // Blocks on the front entry's check if it has one, then numbers it 1, 2, 3… in the order
    // handed over. The posted callback holds its own shared_ptr, so popping the queue does not end
    // the entry's lifetime.
    auto przekaz = [&] {
        TOczekujacy& pierwszy = kolejka.front();
        if (pierwszy.sprawdzenie.valid())
            pierwszy.sprawdzenie.get();
        UstalGotowe(*pierwszy.wynik);
        thread.Post([this, wynik = pierwszy.wynik, n = ++IloscZnalezionych] {
            if (events_.OnFound)
                events_.OnFound(wynik, n);
        });
        kolejka.pop_front();
    };
    auto przekazGotowe = [&] {
        // Stops at the first unfinished entry even when later ones are done, which keeps the order
        // in which entries were found.
        while (!kolejka.empty() && kolejka.front().Gotowy())
            przekaz();
    };
    auto wToku = [&] {
        return std::count_if(kolejka.begin(), kolejka.end(),
                             [](const TOczekujacy& o) { return !o.Gotowy(); });
    };

    TFileSearcher Searcher;
    for (auto ext : kSubtitleExtensions)
        Searcher.AddWantedExt(std::string(ext));
    Searcher.Pathes = Dirs;
    std::string TempPath;
    // A folder is posted only when it differs from the last one posted, and never once stopping
    // has been requested.
    Searcher.OnCurrentDirChange = [&](const std::string& folder) {
        Searcher.KoniecIBomba = FTerminated.load(); // "Zatrzymaj" takes effect at the next folder
        if (!Searcher.KoniecIBomba && folder != TempPath) {
            TempPath = folder;
            thread.Post([this, folder] {
                if (events_.OnFolder)
                    events_.OnFolder(folder);
            });
        }
    };
    Searcher.OnFileFind = [&](const std::string& path) {
        if (thread.StopRequested()) { // the window is going away: no more files
            Searcher.KoniecIBomba = true;
            return;
        }
        // Unusable files are dropped here and take no number.
        std::shared_ptr<TSubSearchResult> wynik = OcenNapisy(path);
        if (!wynik)
            return;
        TOczekujacy oczekujacy{wynik, {}};
        if (DoSprawdzeniaWSerwisie(*wynik)) {
            // The local checks above ran while the earlier service checks were under way.
            przekazGotowe();
            // With the limit at 2 and two checks running, entries leave the front, waiting where
            // needed, until fewer than two checks are unfinished.
            while (wToku() >= rownoczesneSprawdzenia_)
                przekaz(); // waits for the oldest check: the front goes first in any case
            // The task refers to `thread` by reference, so every future must be finished before
            // Execute returns.
            oczekujacy.sprawdzenie = std::async(std::launch::async, [wynik, &thread] {
                SprawdzWSerwisie(*wynik, [&thread] { return thread.StopRequested(); });
            });
        }
        kolejka.push_back(std::move(oczekujacy));
        przekazGotowe();
    };
    Searcher.StartScan();
    // After the scan, the remaining entries are handed over in order, waiting on each pending
    // check. This also keeps any check from outliving `thread`.
    while (!kolejka.empty())
        przekaz();
}

} // namespace subvane
