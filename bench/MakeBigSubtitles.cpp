// make_big_subtitles FOLDER [CUES]: writes the bench fixtures (20,000 cues by default): big.srt (UTF-8),
// big-cp1250.srt (windows-1250), big-mdvd.txt (MicroDVD at 23.976), big-mpl2.txt, big-tmplayer.txt.
#include "SubtitleFixtures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    using namespace subvane::bench;
    if (argc < 2 || argc > 3) {
        std::cerr << "Usage: make_big_subtitles FOLDER [CUES]\n";
        return 2;
    }
    std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    auto cues = MakeCues(argc == 3 ? std::atoi(argv[2]) : 20000);
    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::cout << (folder / name).string() << ' ' << bytes.size() << " B\n";
    };
    const std::string srt = AsSrt(cues);
    write("big.srt", srt);
    write("big-cp1250.srt", ToWindows1250(srt));
    write("big-mdvd.txt", AsMicroDvd(cues, 23.976));
    write("big-mpl2.txt", AsMpl2(cues));
    write("big-tmplayer.txt", AsTmPlayer(cues));
    return 0;
}
