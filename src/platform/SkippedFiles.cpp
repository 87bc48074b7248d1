/*
 * Reads one configuration file within a size bound. A missing file is a silent nullopt, while one
 * that exists but fails to read also puts its error text into the optional skip list.
 */
#include "platform/SkippedFiles.h"

#include "platform/ReadFile.h"

#include <stdexcept>
#include <system_error>

namespace subvane {

std::optional<std::string> ReadConfigFile(const std::filesystem::path& path, std::size_t maxBytes,
                                          TSkippedFiles* skipped) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) // a link to nothing is no file either
        return std::nullopt;
    try {
        return ReadFileBounded(path, maxBytes);
    } catch (const std::runtime_error& e) {
        if (skipped)
            skipped->push_back(e.what());
        return std::nullopt;
    }
}

} // namespace subvane
