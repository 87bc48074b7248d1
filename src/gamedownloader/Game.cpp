/*
 * Builds the download address of a bonus game: the host with its trailing slashes cut, the fixed
 * script path, and the game name percent-encoded byte by byte.
 */
#include "gamedownloader/Game.h"

namespace subvane::gamedownloader {

namespace {

bool KeptAsItIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("&-./:;=?_").find(static_cast<char>(c)) != std::string_view::npos;
}

} // namespace

std::string EncodeGameName(std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(name.size());
    for (unsigned char c : name) {
        if (KeptAsItIs(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // The high four bits pick the first digit and the low four the second, so the space in
            // "Odlotowa Farma" (0x20) becomes "%20".
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

std::string GameUrl(std::string_view host, const TGame& game) {
    while (host.ends_with('/'))
        host.remove_suffix(1);
    return std::string(host) + "/install-bonus/get.php?gamename=" + EncodeGameName(game.GameName);
}

} // namespace subvane::gamedownloader
