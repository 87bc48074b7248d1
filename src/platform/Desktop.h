#pragma once

#include <string>

namespace subvane {

// What the program asks of the desktop: web pages in the browser, files in their programs, a file
// shown in its folder. Windows and the download flow go through this, so tests can record instead.
class TDesktop {
public:
    virtual ~TDesktop() = default;
    // Only http and https addresses are opened.
    virtual void OpenUrl(const std::string& url);
    virtual void OpenPath(const std::string& path);
    // Here: opens the file's folder. The desktop program selects the file in its file manager.
    virtual void ShowInFileManager(const std::string& path);
};

} // namespace subvane
