#include "subtitles/VideoExtensions.h"

#include "platform/Ascii.h"

#include <algorithm>

namespace subvane {

bool RozszerzenieObslugiwane(std::string_view rozszerzenie) {
    if (rozszerzenie.starts_with('.'))
        rozszerzenie.remove_prefix(1);
    return std::find(kVideoExtensions.begin(), kVideoExtensions.end(), AsciiLower(rozszerzenie)) !=
           kVideoExtensions.end();
}

std::string OpenDialogFilter() {
    std::string filter = "Filmy|";
    for (std::size_t i = 0; i < kVideoExtensions.size(); ++i)
        filter.append(i ? ";*." : "*.").append(kVideoExtensions[i]);
    return filter;
}

} // namespace subvane
