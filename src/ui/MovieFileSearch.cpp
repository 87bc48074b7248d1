#include "ui/MovieFileSearch.h"

#include "platform/FileSearcher.h"
#include "subtitles/VideoExtensions.h"

namespace subvane {

bool FilmDoPobrania(const std::string& videoPath, bool allVideos, TSubtitlesBeside& beside) {
    return allVideos || !beside.Exist(videoPath);
}

void SzukajFilmow(const std::string& folder, bool allVideos,
                  const std::function<void(const std::string&)>& found, const std::function<bool()>& stopped,
                  const std::function<void(const std::string&)>& folderEntered) {
    TFileSearcher searcher;
    for (auto ext : kVideoExtensions)
        searcher.AddWantedExt(std::string(ext));
    searcher.Pathes = {folder};
    TSubtitlesBeside beside;
    const auto stop = [&] {
        if (stopped && stopped())
            searcher.KoniecIBomba = true;
        return searcher.KoniecIBomba.load();
    };
    searcher.OnCurrentDirChange = [&](const std::string& entered) {
        if (!stop() && folderEntered)
            folderEntered(entered);
    };
    searcher.OnFileFind = [&](const std::string& video) {
        if (!stop() && FilmDoPobrania(video, allVideos, beside))
            found(video);
    };
    searcher.StartScan();
}

TThreadSearchMovieFiles::TThreadSearchMovieFiles(std::vector<std::string> aDirs, bool allVideos,
                                                 TEvents events)
    : Dirs(std::move(aDirs)), allVideos_(allVideos), events_(std::move(events)),
      thread_([this](TScanThread& thread) { Execute(thread); },
              [this] {
                  if (events_.OnTerminate)
                      events_.OnTerminate();
              }) {}

void TThreadSearchMovieFiles::Execute(TScanThread& thread) {
    std::string TempPath;
    int IloscZnalezionych = 0;
    for (const auto& dir : Dirs) {
        if (FTerminated || thread.StopRequested())
            break;
        SzukajFilmow(
            dir, allVideos_,
            [&](const std::string& video) {
                thread.Post([this, video, n = ++IloscZnalezionych] {
                    if (events_.OnFound)
                        events_.OnFound(video, n);
                });
            },
            [&] { return FTerminated || thread.StopRequested(); },
            [&](const std::string& folder) {
                if (folder == TempPath)
                    return;
                TempPath = folder;
                thread.Post([this, folder] {
                    if (events_.OnFolder)
                        events_.OnFolder(folder);
                });
            });
    }
}

} // namespace subvane
