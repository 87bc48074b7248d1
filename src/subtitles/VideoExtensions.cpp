#include "subtitles/VideoExtensions.h"

#include "platform/Ascii.h"

#include <algorithm>
#include <filesystem>

namespace subvane {

bool RozszerzenieObslugiwane(std::string_view rozszerzenie) {
    if (rozszerzenie.starts_with('.'))
        rozszerzenie.remove_prefix(1);
    return std::find(kVideoExtensions.begin(), kVideoExtensions.end(), AsciiLower(rozszerzenie)) !=
           kVideoExtensions.end();
}

bool CzyIstniejaNapisyDlaFilmu(const std::string& movieFilePath) {
    std::filesystem::path path(movieFilePath);
    std::error_code ec;
    for (auto extension : kSubtitleExtensions)
        if (std::filesystem::exists(path.replace_extension(extension), ec))
            return true;
    return false;
}

std::string OpenDialogFilter() {
    std::string filter = "Filmy|";
    for (std::size_t i = 0; i < kVideoExtensions.size(); ++i)
        filter.append(i ? ";*." : "*.").append(kVideoExtensions[i]);
    return filter;
}

} // namespace subvane
