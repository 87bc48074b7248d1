#pragma once

#include "service/svMovie.h"
#include "ui/SkinPictures.h"

#include <string>

namespace subvane {

class TNapisy;

// The frame rate as the balloon shows it: "%0.3f" with the given decimal separator.
std::string FormatFPS(double fps, char separator);

// The frame-rate arrows: the next candidate after the caption's value among 23, 23.976, 24, 25,
// 29.97 and 30, plus the video's own rate when it is none of them. Step -1 moves forwards, +1
// backwards, both wrapping; a caption that is no candidate gives 24. Only the caption changes.
std::string NastepnyFPS(const std::string& caption, int step, double videoFps, char separator);

// The format arrows: the subtitles in the next (step +1) or previous (-1) format, in the encoding of
// `kodowanie` (0..5 as the setting; other values keep it), saved again under their base path. Only
// the file written last for this result (`plikNapisow`, updated) is replaced; another file that has
// the new format's name is kept as a numbered copy. On a failure (std::runtime_error) the format and
// the files stay as they were.
void ZmienFormat(TNapisy& napisy, std::string& plikNapisow, int step, int kodowanie);

// The outside movie site of a link icon (not the service's own).
TLinkSerwis SerwisIkony(TSkinSite site);
// The site's address as the missing-link prompt names it ("imdb.com").
std::string AdresSerwisu(TLinkSerwis serwis);
// The question asked when a movie has no link to the site yet.
std::string PytanieOBrakujacyLink(TLinkSerwis serwis);

} // namespace subvane
