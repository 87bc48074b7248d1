// Any bytes as a message page: the link scan must not crash, stays within the text, and every link
// it reports was an "<a" in the text.
#include "platform/HtmlLinks.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    const auto links = subvane::HtmlLinks(html);
    std::size_t anchors = 0;
    for (std::size_t i = 0; (i = html.find('<', i)) != std::string_view::npos; ++i)
        anchors += i + 1 < size && (html[i + 1] == 'a' || html[i + 1] == 'A');
    if (links.size() > anchors)
        std::abort();
    for (const auto& link : links)
        if (link.href.size() > size || link.target.size() > size)
            std::abort();
    for (const auto& link : links)
        subvane::OpensNewWindow(link.target);
    return 0;
}
