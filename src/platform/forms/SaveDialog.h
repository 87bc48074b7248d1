#pragma once

#include <string>

namespace subvane::forms {

// The save dialog for downloaded subtitles: types TXT, SRT and SUB, default extension "txt", kept in
// front of other windows. Returns the chosen path, or empty when cancelled.
std::string AskSubtitleSavePath(const std::string& proposedName);

// For tests: the next dialog is not shown but answered with `path` (empty: cancelled).
void SetNextSavePath(const std::string& path);

} // namespace subvane::forms
