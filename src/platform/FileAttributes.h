#pragma once

#include <filesystem>

namespace subvane {

// File attributes as the program means them here: read-only is "no write bit for the owner", hidden is
// "named in the folder's .hidden list" (one file name a line, which the common file managers honour).
// Both changes are best effort: a failure leaves the file as it was and raises nothing.

// Makes an existing file writable for its owner and takes it off its folder's .hidden list.
void ClearFileAttributes(const std::filesystem::path& path);

// Puts the file on its folder's .hidden list.
void SetFileHidden(const std::filesystem::path& path);

bool IsFileHidden(const std::filesystem::path& path);

} // namespace subvane
