/*
 * Builds the address of a service web page from the `adres_www` setting.
 */
#include "service/ServicePage.h"

#include "platform/Launcher.h"
#include "settings/Settings.h"

namespace subvane {

std::string ServicePageUrl(std::string_view page, const TQuery& query) {
    std::string url = Setting(ustawienia::adres_www);
    // Trailing slashes are dropped so that exactly one slash separates the base from the page.
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    url.append("/").append(page);
    // The first pair gets '?' and every later one '&'. An empty query adds neither.
    char separator = '?';
    for (const auto& [name, value] : query) {
        url.push_back(separator);
        url.append(name).append("=").append(PercentEncode(value));
        separator = '&';
    }
    return url;
}

} // namespace subvane
