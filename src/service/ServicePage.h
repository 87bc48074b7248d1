#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace subvane {

using TQuery = std::vector<std::pair<std::string_view, std::string>>;

// The address of one of the service's web pages: setting `adres_www` + "/" + page + "?" + the query,
// every value percent-encoded so that a file name never changes which page or parameter is asked for.
std::string ServicePageUrl(std::string_view page, const TQuery& query);

} // namespace subvane
