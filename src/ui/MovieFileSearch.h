#pragma once

#include <string>

namespace subvane {

// Whether a video found by a folder scan gets a download: when no subtitle file with its name and the
// extension txt, sub, srt, dat or sbt lies beside it, or always when `allVideos` (the setting to search
// for every video in the folder).
bool FilmDoPobrania(const std::string& videoPath, bool allVideos);

} // namespace subvane
