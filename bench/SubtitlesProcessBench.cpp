// `subvane convert big.srt --format srt` beside `ffmpeg -i big.srt out.srt` as whole processes, side by
// side in one run: median wall time of each, their ratio, and peak RSS against the file size.
// Usage: bench_subtitles_process [RUNS] (ffmpeg is looked up on PATH; without it only subvane runs).
#include "SubtitleFixtures.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct Run {
    double ms;
    long maxRssKb;
};

// Runs a program (looked up on PATH) with its output thrown away.
bool RunOnce(const std::vector<std::string>& argv, Run& run) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.maxRssKb = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    char folder[] = "/tmp/subvane-bench-XXXXXX";
    if (!::mkdtemp(folder))
        return 2;
    const std::filesystem::path dir = folder;
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1); // default settings for subvane
    const std::string srt = subvane::bench::AsSrt(subvane::bench::MakeCues(20000));
    std::ofstream((dir / "big.srt"), std::ios::binary)
        .write(srt.data(), static_cast<std::streamsize>(srt.size()));
    const std::string big = (dir / "big.srt").string();

    const std::vector<std::string> subvane = {SUBVANE_CLI,  "convert", big,
                                              "--format",   "srt",     "--encoding",
                                              "utf8",       "--out",   (dir / "out-subvane").string(),
                                              "--overwrite"};
    const std::vector<std::string> ffmpeg = {
        "ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", big, (dir / "out-ffmpeg.srt").string()};
    Run run{};
    bool haveFfmpeg = RunOnce(ffmpeg, run);
    if (!RunOnce(subvane, run)) {
        std::cerr << "subvane convert failed\n";
        return 1;
    }
    std::vector<double> subvaneMs, ffmpegMs;
    long subvaneRss = 0, ffmpegRss = 0;
    for (int i = 0; i < runs; ++i) { // alternating, so both see the same machine
        if (RunOnce(subvane, run)) {
            subvaneMs.push_back(run.ms);
            subvaneRss = std::max(subvaneRss, run.maxRssKb);
        }
        if (haveFfmpeg && RunOnce(ffmpeg, run)) {
            ffmpegMs.push_back(run.ms);
            ffmpegRss = std::max(ffmpegRss, run.maxRssKb);
        }
    }
    std::printf("fixture: big.srt, %zu bytes, 20000 cues; %d runs each, alternating\n", srt.size(), runs);
    std::printf("%-44s median %8.2f ms  peak RSS %7ld kB (%.1f x file size)\n",
                "subvane convert big.srt --format srt", Median(subvaneMs), subvaneRss,
                subvaneRss * 1024.0 / static_cast<double>(srt.size()));
    if (!ffmpegMs.empty()) {
        std::printf("%-44s median %8.2f ms  peak RSS %7ld kB\n", "ffmpeg -i big.srt out.srt",
                    Median(ffmpegMs), ffmpegRss);
        std::printf("subvane is %.1f times faster than ffmpeg as a whole process\n",
                    Median(ffmpegMs) / Median(subvaneMs));
    } else {
        std::printf("ffmpeg not found on PATH: no comparison\n");
    }
    std::filesystem::remove_all(dir);
    return 0;
}
