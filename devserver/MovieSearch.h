#pragma once

#include "Catalogue.h"
#include "Text.h"

#include <string>

namespace subvane::devserver {

// Where the covers of catalogue movies are on this server: kCoverPath + movie id + ".jpg", and their
// thumbnails (kThumbWidth × kThumbHeight), which search answers link: kThumbPath + movie id + ".jpg".
inline constexpr const char* kCoverPath = "/okladki/";
inline constexpr const char* kThumbPath = "/okladki/miniatury/";
inline constexpr int kThumbWidth = 75;
inline constexpr int kThumbHeight = 100;
// A search answers at most this many movies.
inline constexpr std::size_t kMaxSearchResults = 50;

// The XML answer of "/api/api-movie-search.php": movies whose Polish or original title contains
// "search" (letter case ignored), of year "search_year" when given, of kind "search_kind" (0 all,
// 1 series, 2 films). A query without "mode=get" gets status "failed".
// A cover scaled to a thumbnail, as JPEG.
std::string CoverThumbnail(const std::string& coverJpeg);

std::string MovieSearchAnswer(const TQueryParams& query, const TCatalogue& catalogue,
                              const std::string& baseUrl);

} // namespace subvane::devserver
