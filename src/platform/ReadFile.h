#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace subvane {

class TFolder;

// The whole content of a regular file of at most `maxBytes`. Never blocks on a FIFO or a device: such
// a file is refused, as is a missing, unreadable or larger file, with a std::runtime_error naming it.
std::string ReadFileBounded(const std::filesystem::path& path, std::size_t maxBytes);

// The same for the file `name` in `folder`; a link at that name is refused as no regular file.
std::string ReadFileBounded(const TFolder& folder, const std::string& name, std::size_t maxBytes);

// The same where the reason does not matter: nullopt when ReadFileBounded would refuse the file.
std::optional<std::string> ReadFileUpTo(const std::filesystem::path& path, std::size_t maxBytes);

} // namespace subvane
