// The command line's speed targets, as whole processes side by side in one run (alternating, so all
// see the same machine): `subvane hash` of a 10 MiB file beside `md5sum` (target: at most 1.15 x),
// `subvane convert` of a 20,000-cue SubRip file beside `ffmpeg -i big.srt out.srt` (target: at most
// 0.2 x; ffmpeg is looked up on PATH and left out when missing), and `subvane --help` (target: under
// 8 ms). Medians of wall time, peak RSS of the conversion.
// Usage: bench_command_line [RUNS]
#include "SubtitleFixtures.h"
#include "support/Spawn.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using subvane::test::Spawn;
using subvane::test::WaitForExit;

struct TCommand {
    const char* shown;
    std::vector<std::string> argv;
    std::vector<double> ms;    // wall time
    std::vector<double> cpuMs; // user + system time: what a busy machine disturbs least
    long maxRssKb = 0;
    bool available = true;
};

// Runs the command once with its output thrown away; false when it cannot start or fails.
bool RunOnce(TCommand& command) {
    const auto start = std::chrono::steady_clock::now();
    rusage usage{};
    try {
        if (WaitForExit(Spawn(command.argv, {.searchPath = true}), &usage) != 0)
            return false;
    } catch (const std::runtime_error&) {
        return false;
    }
    command.ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    const auto millis = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    command.cpuMs.push_back(millis(usage.ru_utime) + millis(usage.ru_stime));
    command.maxRssKb = std::max(command.maxRssKb, usage.ru_maxrss);
    return true;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Compare(const TCommand& ours, const TCommand& peer, double target) {
    if (!peer.available) {
        std::printf("  %s not found on PATH: no comparison\n", peer.argv[0].c_str());
        return;
    }
    const double ratio = Median(ours.ms) / Median(peer.ms);
    std::printf("  ratio %.2f (target at most %.2f): %s; by CPU time %.2f\n", ratio, target,
                ratio <= target ? "met" : "MISSED", Median(ours.cpuMs) / Median(peer.cpuMs));
}

void Show(const TCommand& command) {
    std::printf("%-40s median %8.2f ms  CPU %8.2f ms  peak RSS %7ld kB\n", command.shown, Median(command.ms),
                Median(command.cpuMs), command.maxRssKb);
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    char folder[] = "/tmp/subvane-bench-XXXXXX";
    if (!::mkdtemp(folder))
        return 2;
    const std::filesystem::path dir = folder;
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1); // default settings for subvane

    // The fixtures are made by a child of this process: a program it starts counts this process's
    // peak memory as its own (they share it until the program is loaded), so this one stays small.
    if (const pid_t maker = ::fork(); maker == 0) {
        std::string video(10 * 1024 * 1024, '\0');
        for (std::size_t i = 0; i < video.size(); ++i)
            video[i] = static_cast<char>(i * 2654435761u >> 11);
        WriteFile(dir / "video.bin", video);
        WriteFile(dir / "big.srt", subvane::bench::AsSrt(subvane::bench::MakeCues(20000)));
        std::_Exit(0);
    } else if (maker < 0 || WaitForExit(maker) != 0) {
        return 2;
    }
    const std::uintmax_t srtBytes = std::filesystem::file_size(dir / "big.srt");
    const std::string videoPath = (dir / "video.bin").string(), big = (dir / "big.srt").string();

    TCommand hash{"subvane hash video.bin (10 MiB)", {SUBVANE_CLI, "hash", videoPath}};
    TCommand md5sum{"md5sum video.bin", {"md5sum", videoPath}};
    TCommand convert{"subvane convert big.srt --format srt",
                     {SUBVANE_CLI, "convert", big, "--format", "srt", "--encoding", "utf8", "--out",
                      (dir / "out-subvane").string(), "--overwrite"}};
    TCommand ffmpeg{
        "ffmpeg -i big.srt out.srt",
        {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", big, (dir / "out-ffmpeg.srt").string()}};
    TCommand help{"subvane --help", {SUBVANE_CLI, "--help"}};
    TCommand* all[] = {&hash, &md5sum, &convert, &ffmpeg, &help};

    for (TCommand* command : all) { // a first run warms the caches and tells what is there
        command->available = RunOnce(*command);
        command->ms.clear();
    }
    if (!hash.available || !convert.available || !help.available || !md5sum.available) {
        std::fprintf(stderr, "subvane or md5sum failed\n");
        return 1;
    }
    for (int i = 0; i < runs; ++i)
        for (TCommand* command : all)
            if (command->available)
                RunOnce(*command);

    std::printf("%d runs each, alternating; big.srt: %zu bytes, 20000 cues\n", runs,
                static_cast<std::size_t>(srtBytes));
    Show(hash);
    Show(md5sum);
    Compare(hash, md5sum, 1.15);
    Show(convert);
    if (ffmpeg.available)
        Show(ffmpeg);
    Compare(convert, ffmpeg, 0.2);
    Show(help);
    std::printf("  target under 8 ms: %s; CPU %.2f ms\n", Median(help.ms) < 8 ? "met" : "MISSED",
                Median(help.cpuMs));
    std::filesystem::remove_all(dir);
    return 0;
}
