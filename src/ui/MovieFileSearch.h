#pragma once

#include <atomic>
#include <functional>
#include <string>

namespace subvane {

// Whether a video found by a folder scan gets a download: when no subtitle file with its name and the
// extension txt, sub, srt, dat or sbt lies beside it, or always when `allVideos` (the setting to search
// for every video in the folder).
bool FilmDoPobrania(const std::string& videoPath, bool allVideos);

// Scans the folder and its subfolders for videos (the program's video extensions) and calls `found`
// for each one that qualifies, in the order they are found. `stop`, when given, ends the scan at the
// next folder.
void SzukajFilmow(const std::string& folder, bool allVideos,
                  const std::function<void(const std::string&)>& found,
                  const std::atomic<bool>* stop = nullptr);

} // namespace subvane
