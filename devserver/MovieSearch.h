#pragma once

#include "Catalogue.h"
#include "Text.h"

#include <string>

namespace subvane::devserver {

// Where the covers of catalogue movies are on this server: kCoverPath + movie id + ".jpg".
inline constexpr const char* kCoverPath = "/okladki/";
// A search answers at most this many movies.
inline constexpr std::size_t kMaxSearchResults = 50;

// The XML answer of "/api/api-movie-search.php": movies whose Polish or original title contains
// "search" (letter case ignored), of year "search_year" when given, of kind "search_kind" (0 all,
// 1 series, 2 films). A query without "mode=get" gets status "failed".
std::string MovieSearchAnswer(const TQueryParams& query, const TCatalogue& catalogue,
                              const std::string& baseUrl);

} // namespace subvane::devserver
