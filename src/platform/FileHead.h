#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace subvane {

// Reads the first `maxBytes` of a regular file (the whole file when shorter) with one read into a
// buffer kept per thread, so hashing many files touches fresh memory only once. The view stays valid
// until the next call on the same thread. Throws std::runtime_error naming the file when it is
// missing, not a regular file or unreadable.
std::string_view ReadFileHead(const std::filesystem::path& path, std::size_t maxBytes);

} // namespace subvane
