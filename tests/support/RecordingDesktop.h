#pragma once

#include "platform/Desktop.h"

#include <string>
#include <vector>

namespace subvane::test {

// A desktop that records what the program asks it to open instead of opening it.
struct RecordingDesktop : TDesktop {
    std::vector<std::string> urls, paths, shown;
    void OpenUrl(const std::string& url) override { urls.push_back(url); }
    void OpenPath(const std::string& path) override { paths.push_back(path); }
    void ShowInFileManager(const std::string& path) override { shown.push_back(path); }
};

} // namespace subvane::test
