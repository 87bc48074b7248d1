#include "platform/Desktop.h"

#include "platform/Launcher.h"

#include <filesystem>

namespace subvane {

void TDesktop::OpenUrl(const std::string& url) {
    subvane::OpenUrl(url);
}

void TDesktop::OpenPath(const std::string& path) {
    subvane::OpenPath(path);
}

void TDesktop::OpenMail(const std::string& address, const std::string& subject) {
    const std::string url = MailtoUrl(address, subject);
    if (!url.empty())
        StartDetached({"xdg-open", url});
}

void TDesktop::ShowInFileManager(const std::string& path) {
    subvane::OpenPath(std::filesystem::path(path).parent_path().string());
}

} // namespace subvane
