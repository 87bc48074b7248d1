#pragma once

#include <filesystem>
#include <string>

namespace subvane {

class TFolder;

// File attributes as the program means them here: read-only is "no write bit for the owner", hidden is
// "named in the folder's .hidden list" (one file name a line, which the common file managers honour).
// Both changes are best effort: a failure leaves the file as it was and raises nothing. Links are never
// followed: a file that is a link keeps its target's mode, and a .hidden that is a link (or anything
// else but a regular file) is no list: it is neither read nor written.

// Makes an existing file writable for its owner and takes it off its folder's .hidden list.
void ClearFileAttributes(const std::filesystem::path& path);
void ClearFileAttributes(const TFolder& folder, const std::string& name);

// Puts the file on its folder's .hidden list.
void SetFileHidden(const std::filesystem::path& path);
void SetFileHidden(const TFolder& folder, const std::string& name);

bool IsFileHidden(const std::filesystem::path& path);

} // namespace subvane
