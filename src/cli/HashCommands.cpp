#include "app/ParametryTech.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "cli/Printable.h"
#include "subtitles/MediaInfo.h"
#include "subtitles/md5.h"

#include <iostream>
#include <set>

namespace subvane::cli {
namespace {

// The parameters of `info` that are plain numbers.
const std::set<std::string> kNumbers = {"Video FPS", "Audio liczba kanałów"};

} // namespace

int Hash(const Args& args) {
    if (args.empty())
        throw UsageError{"podaj co najmniej jeden plik"};
    int status = 0;
    for (const auto& path : args) {
        try {
            const std::string hash = MD5DigestToHex(MD5OfFileHead(path));
            const std::string hash2 = OpenSubtitlesHashOfFile(path);
            if (JsonOutput())
                PrintRecord(std::cout, {{"hash", hash}, {"hash2", hash2}, {"path", path}});
            else
                std::cout << hash << ' ' << hash2 << ' ' << Printable(path) << '\n';
        } catch (const std::exception& e) {
            std::cerr << "subvane: " << Printable(e.what()) << '\n';
            status = 2;
        }
    }
    return status;
}

int Info(const Args& args) {
    if (args.size() != 1)
        throw UsageError{"podaj dokładnie jeden plik"};
    const std::vector<std::string> lines = ParametryTech(args[0]);
    if (!JsonOutput()) {
        std::string listing;
        for (const auto& line : lines) // the file's name and its tags are outside text
            listing.append(Printable(line)).push_back('\n');
        std::cout << listing;
        return 0;
    }
    // The "name: value" lines; the rulers and empty lines around them only shape the listing.
    TRecord record = TRecord::object();
    for (const auto& line : lines) {
        const auto colon = line.find(": ");
        if (colon == std::string::npos)
            continue;
        const std::string name = line.substr(0, colon), value = line.substr(colon + 2);
        record[name] = kNumbers.contains(name) ? NumberOrText(value) : TRecord(value);
    }
    PrintRecord(std::cout, record);
    return 0;
}

} // namespace subvane::cli
