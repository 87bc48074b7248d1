#pragma once

#include <filesystem>

namespace subvane {

// True when the path lies on a CD or DVD: the file system holding it (or its nearest existing
// folder) is iso9660 or udf.
bool IsOnOpticalDisc(const std::filesystem::path& path);

} // namespace subvane
