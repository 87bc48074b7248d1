#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace subvane {

// The whole content of a file; nullopt when it cannot be read or holds more than `maxBytes`.
std::optional<std::string> ReadFileUpTo(const std::filesystem::path& path, std::size_t maxBytes);

} // namespace subvane
