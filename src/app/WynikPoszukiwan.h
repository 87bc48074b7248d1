#pragma once

#include "service/svMovie.h"
#include "subtitles/MediaInfo.h"
#include "subtitles/svNapisy.h"

#include <memory>
#include <string>

namespace subvane {

// One download result as the result balloon shows it. The objects it points to stay alive as long as
// some result (or the download) refers to them.
struct TWynikPoszukiwan {
    bool pobrano_napisy = false; // subtitles were found and saved
    std::string Lang;            // "PL" or "ENG"
    std::shared_ptr<TNapisy> napisy;
    std::shared_ptr<TMediaInfo> video_file;
    std::shared_ptr<TsvMovie> film;
    std::string plik_napisow; // the subtitle file written for this result (the format arrows replace it)
};

} // namespace subvane
