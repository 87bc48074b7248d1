#include "ui/MovieFileSearch.h"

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

} // namespace subvane
