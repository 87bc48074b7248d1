#include "ui/MovieFileSearch.h"

#include "platform/FileSearcher.h"
#include "subtitles/VideoExtensions.h"

#include <filesystem>

namespace subvane {

bool FilmDoPobrania(const std::string& videoPath, bool allVideos) {
    if (allVideos)
        return true;
    std::filesystem::path path(videoPath);
    std::error_code ec;
    for (const char* ext : {".txt", ".sub", ".srt", ".dat", ".sbt"})
        if (std::filesystem::exists(path.replace_extension(ext), ec))
            return false;
    return true;
}

void SzukajFilmow(const std::string& folder, bool allVideos,
                  const std::function<void(const std::string&)>& found, const std::atomic<bool>* stop) {
    TFileSearcher searcher;
    for (auto ext : kVideoExtensions)
        searcher.AddWantedExt(std::string(ext));
    searcher.Pathes = {folder};
    searcher.OnCurrentDirChange = [&](const std::string&) {
        if (stop && *stop)
            searcher.KoniecIBomba = true;
    };
    searcher.OnFileFind = [&](const std::string& video) {
        if (FilmDoPobrania(video, allVideos))
            found(video);
    };
    searcher.StartScan();
}

} // namespace subvane
