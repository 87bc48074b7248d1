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
    // A new e-mail in the desktop's mail program; nothing for an address that is not a plain one.
    virtual void OpenMail(const std::string& address, const std::string& subject);
    // Here: opens the file's folder. The desktop program selects the file in its file manager.
    virtual void ShowInFileManager(const std::string& path);
};

} // namespace subvane
