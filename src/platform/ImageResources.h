#pragma once

#include "platform/Image.h"

#include <string>
#include <string_view>

namespace subvane {

// The program's built-in pictures, drawn for this project by the code in ImageResources.cpp on first
// use (the drawing is the resource; nothing is read from disk). Safe to call from any thread.

// "BrakOkladki": 54×72 JPEG bytes of a card saying that there is no cover (a film frame under a
// prohibition sign).
const std::string& BrakOkladkiJpeg();
// "GwiazdkiFull": 150×35, ten full rating stars of 15 pixels each on black.
const TRgbImage& GwiazdkiFull();

// The same by resource name; throws std::invalid_argument for an unknown name.
const std::string& ResourceJpeg(std::string_view name);
const TRgbImage& ResourceBitmap(std::string_view name);

} // namespace subvane
