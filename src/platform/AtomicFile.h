#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace subvane {

class TFolder;

// Writes the bytes into a new file beside `target` and renames it over `target`, so that `target` is
// either the old file or the complete new one, never half-written. The new file has no name until it
// is complete, so a write cut short (the program killed) leaves nothing beside `target`. Throws
// std::runtime_error naming the file when it cannot be written (the old file then stays as it was).
void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, mode_t mode);
// The same for the file `name` in `folder`, wherever the folder's path leads by now.
void WriteFileAtomically(const TFolder& folder, const std::string& name, std::string_view bytes, mode_t mode);

// The mode a new file gets: 0666 less the process's umask (read without changing it).
mode_t NewFileMode();

} // namespace subvane
