#pragma once

#include <string>
#include <vector>

namespace subvane {

// The technical-parameters listing of a video file, line by line, from the line of 40 "=" to the
// closing one. Throws std::runtime_error when the media library is missing or the file is unreadable.
std::vector<std::string> ParametryTech(const std::string& filePath);

} // namespace subvane
