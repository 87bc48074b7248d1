#pragma once

#include "Reply.h"
#include "Text.h"

#include <string>

namespace subvane::devserver {

// The service's web pages ("/index.php?dz=...", "/porady/..."): a simple page that shows what was
// asked, so a test or a person sees which page and parameters the program opened.
TReply WebPage(const std::string& path, const std::string& rawQuery, const TQueryParams& query);

// "/install-bonus/get.php?gamename=NAME": a small test file for each of the two bonus games, sent
// slowly, broken off half-way or refused as the faults ask.
TReply GameFile(const TQueryParams& query, const TFaults& faults);

TReply NotFound(const std::string& path);

// Size of the test file served for a bonus game.
inline constexpr std::size_t kGameFileBytes = 256 * 1024;

} // namespace subvane::devserver
