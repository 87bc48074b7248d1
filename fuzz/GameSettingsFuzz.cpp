// Any bytes as the game downloader's settings file or as a user-dirs.dirs file: reading must not crash,
// and what it reads is what the program may use.
#include "gamedownloader/Folders.h"
#include "gamedownloader/GameSettings.h"
#include "gamedownloader/Sha256.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace subvane::gamedownloader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TGameSettings settings = TGameSettings::Parse(text);
    if (settings.adres_gier().empty())
        std::abort(); // an address is always there, the default at worst
    for (const char* key : {"sha256_1", "sha256_2"})
        if (auto digest = ParseSha256(settings.Value(key)); digest && digest->size() != 64)
            std::abort();
    const std::filesystem::path folder = DownloadDirFromUserDirs(text, "/home/jan");
    if (!folder.empty() && !folder.is_absolute())
        std::abort(); // the download folder is never relative to where the program runs
    return 0;
}
