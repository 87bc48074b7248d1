#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace subvane::soak {

// What this process holds right now, as the kernel counts it.
struct TProcessFigures {
    std::size_t rssKiB = 0;
    std::size_t threads = 0;
    std::size_t fds = 0;
};

inline TProcessFigures ProcessFigures() {
    TProcessFigures figures;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:"))
            figures.rssKiB = std::stoul(line.substr(6));
    figures.threads = static_cast<std::size_t>(std::distance(
        std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator()));
    // The iterator holds one descriptor of its own while it walks the folder.
    figures.fds = static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                         std::filesystem::directory_iterator())) -
                  1;
    return figures;
}

} // namespace subvane::soak
