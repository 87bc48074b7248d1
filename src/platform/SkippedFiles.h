#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace subvane {

// Files of the desktop's configuration (desktop entries, action files, the MIME database) that a
// reader passed over although they are there: larger than its bound, no regular file, unreadable.
// One message each, naming the file and why, for the user to see.
using TSkippedFiles = std::vector<std::string>;

// The content of a file of the desktop's configuration of at most `maxBytes`. nullopt when it cannot
// be read; a file that is there but was not read adds why to `skipped` (when given), a missing one
// adds nothing.
std::optional<std::string> ReadConfigFile(const std::filesystem::path& path, std::size_t maxBytes,
                                          TSkippedFiles* skipped);

} // namespace subvane
