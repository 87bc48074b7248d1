#pragma once

#include <string>
#include <string_view>

namespace subvane::gamedownloader {

// One bonus game the program offers.
struct TGame {
    std::string GameName;  // the title sent to the server
    std::string FileName;  // the installer's file name
    std::string Sha256Key; // the settings key that may hold the installer's expected SHA-256
};

inline const TGame kGame1{"Odlotowa Farma", "FarmFrenzyPl_12431.exe", "sha256_1"};
inline const TGame kGame2{"Cradle of Rome", "CradleOfRomePl_12431.exe", "sha256_2"};

// The game name as the server's script expects it in its query: "&-./:;=?_", digits and ASCII
// letters stay as they are, every other byte becomes "%" and two uppercase hexadecimal digits.
std::string EncodeGameName(std::string_view name);

// host + "/install-bonus/get.php?gamename=" + the encoded name; a "/" ending the host is dropped.
std::string GameUrl(std::string_view host, const TGame& game);

} // namespace subvane::gamedownloader
