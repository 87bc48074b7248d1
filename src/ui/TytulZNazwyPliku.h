#pragma once

#include <string>
#include <string_view>

namespace subvane {

// What the movie search guesses from a video's file name (without its folder) before the user types.

// True when the name carries an episode marker ("S02E05", "s1.e2", "3x07"): the search then looks
// for series.
bool NazwaSerialu(std::string_view fileName);

// The first year 1900-2029 standing in the name and not followed by a digit, or empty.
std::string RokZNazwyPliku(std::string_view fileName);

// The title guess: the name without extension, episode marker, a year 2000-2029, bracketed tags,
// separators and the usual release words ("DVDRip", "XviD", "720p" ...). "Lost.S02E05.720p.mkv" gives
// "Lost 5": the lazy episode marker leaves the episode's last digit, as the service's users know it.
std::string tytul_z_nazwy_pliku(std::string_view fileName);

} // namespace subvane
