#pragma once

#include "platform/ScanThread.h"
#include "subtitles/SubtitlesBeside.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace subvane {

// Whether a video found by a folder scan gets a download: when no subtitles lie beside it (`beside`
// keeps the listing of the folder for the next video), or always when `allVideos` (the setting to
// search for every video in the folder).
bool FilmDoPobrania(const std::string& videoPath, bool allVideos, TSubtitlesBeside& beside);

// Scans the folder and its subfolders for videos (the program's video extensions) and calls `found`
// for each one that qualifies, in the order they are found. `stopped`, when given and true, ends the
// scan at the next folder or file; `folderEntered`, when given, is told each folder as the scan enters
// it.
void SzukajFilmow(const std::string& folder, bool allVideos,
                  const std::function<void(const std::string&)>& found,
                  const std::function<bool()>& stopped = {},
                  const std::function<void(const std::string&)>& folderEntered = {});

// The scan of the movie-file searcher: every video of the folders that qualifies is handed to the
// main thread in the order found, with the number found so far; the folder being scanned too, when it
// changes. Terminate, or destroying the object, ends the scan at the next folder or file; OnTerminate
// runs in any case but the latter.
class TThreadSearchMovieFiles {
public:
    struct TEvents {
        std::function<void(const std::string& folder)> OnFolder;
        std::function<void(const std::string& path, int IloscZnalezionych)> OnFound;
        std::function<void()> OnTerminate;
    };

    TThreadSearchMovieFiles(std::vector<std::string> Dirs, bool allVideos, TEvents events);
    void Terminate() { FTerminated = true; }

private:
    void Execute(TScanThread& thread);

    const std::vector<std::string> Dirs;
    const bool allVideos_;
    const TEvents events_;
    std::atomic<bool> FTerminated{false};
    TScanThread thread_; // last: it starts at once
};

} // namespace subvane
