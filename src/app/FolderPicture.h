#pragma once

#include "service/svMovie.h"

#include <string>

namespace subvane {

class TFolder;

// Stores the movie's cover as the picture "folder.jpg" of the video's folder, by the settings: an
// existing picture is replaced only with `okladki_zastepuj` (and then made writable and visible first);
// with `okladki_ocena` it is the cover with the rating below it, else the cover unchanged; with
// `okladki_ukryj` it is hidden. Every problem is silent: a folder picture is a nicety.
void ZapiszObrazekFolderu(const std::string& videoPath, const TsvMovie& movie);
// The same in the video's folder opened before (see TFolder).
void ZapiszObrazekFolderu(const TFolder& folder, const TsvMovie& movie);

} // namespace subvane
