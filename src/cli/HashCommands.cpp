#include "app/ParametryTech.h"
#include "cli/Commands.h"
#include "subtitles/MediaInfo.h"
#include "subtitles/md5.h"

#include <iostream>

namespace subvane::cli {

int Hash(const Args& args) {
    if (args.empty())
        throw UsageError{"podaj co najmniej jeden plik"};
    int status = 0;
    for (const auto& path : args) {
        try {
            std::string hash = MD5DigestToHex(MD5OfFileHead(path));
            std::cout << hash << ' ' << OpenSubtitlesHashOfFile(path) << ' ' << path << '\n';
        } catch (const std::exception& e) {
            std::cerr << "subvane: " << e.what() << '\n';
            status = 2;
        }
    }
    return status;
}

int Info(const Args& args) {
    if (args.size() != 1)
        throw UsageError{"podaj dokładnie jeden plik"};
    std::string listing;
    for (const auto& line : ParametryTech(args[0]))
        listing.append(line).push_back('\n');
    std::cout << listing;
    return 0;
}

} // namespace subvane::cli
