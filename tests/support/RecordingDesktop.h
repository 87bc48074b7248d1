#pragma once

#include "platform/Desktop.h"

#include <string>
#include <utility>
#include <vector>

namespace subvane::test {

// A desktop that records what the program asks it to open instead of opening it.
struct RecordingDesktop : TDesktop {
    std::vector<std::string> urls, paths, shown;
    std::vector<std::pair<std::string, std::string>> mails; // address, subject
    void OpenUrl(const std::string& url) override { urls.push_back(url); }
    void OpenPath(const std::string& path) override { paths.push_back(path); }
    void OpenMail(const std::string& address, const std::string& subject) override {
        mails.emplace_back(address, subject);
    }
    void ShowInFileManager(const std::string& path) override { shown.push_back(path); }
};

} // namespace subvane::test
