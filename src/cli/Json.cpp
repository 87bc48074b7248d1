#include "cli/Json.h"

#include <charconv>
#include <cmath>

namespace subvane::cli {
namespace {

bool jsonOutput = false;

} // namespace

bool JsonOutput() {
    return jsonOutput;
}

void SetJsonOutput(bool on) {
    jsonOutput = on;
}

void PrintRecord(std::ostream& out, const TRecord& record) {
    out << record.dump(-1, ' ', false, TRecord::error_handler_t::replace) << '\n';
}

TRecord NumberOrText(std::string_view text) {
    if (text.empty())
        return nullptr;
    const char* end = text.data() + text.size();
    long long whole = 0;
    if (auto [at, ec] = std::from_chars(text.data(), end, whole); ec == std::errc() && at == end)
        return whole;
    double real = 0;
    if (auto [at, ec] = std::from_chars(text.data(), end, real);
        ec == std::errc() && at == end && std::isfinite(real))
        return real;
    return std::string(text);
}

} // namespace subvane::cli
