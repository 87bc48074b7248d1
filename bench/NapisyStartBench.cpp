// `napisy` under the offscreen platform: time from the start of the process until it takes later
// starts' command lines (the ready lock is held), and its resident memory once idle. Median of
// several runs, each with a fresh settings and runtime folder; first with an empty queue, then with
// a queue of 10,000 videos of an older version (no retry records), which must not slow the start.
// Usage: bench_napisy_start [runs]
#include "platform/LockFile.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// VmRSS of a process in kB.
long ResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

template <typename T> T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A queue of `entries` videos in one folder, written as an older version wrote it.
void OldQueue(const fs::path& config, const fs::path& videos, int entries) {
    std::string queue = "[kolejka]\n";
    for (int i = 0; i < entries; ++i) {
        char hash[33];
        std::snprintf(hash, sizeof hash, "%032x", i);
        const fs::path video = videos / ("film " + std::to_string(i) + ".avi");
        subvane::test::WriteFile(video, "v");
        queue += std::string(hash) + "=" + video.string() + "\n";
    }
    subvane::test::WriteFile(config / "kolejka.ini", queue);
}

struct TFigures {
    double startMs;
    double rssMb;
};

TFigures Run(int runs, int queueEntries) {
    std::vector<double> startMs;
    std::vector<long> rssKb;
    for (int i = 0; i < runs; ++i) {
        subvane::test::TempDir home;
        fs::create_directories(home / "config/Subvane");
        fs::create_directory(home / "run");
        fs::create_directory(home / "videos");
        fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
        subvane::test::WriteFile(home / "config/Subvane/ustawienia.ini", "[liczniki]\nuruchomien=1\n");
        if (queueEntries > 0)
            OldQueue(home / "config/Subvane", home / "videos", queueEntries);
        ::setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);

        const auto started = std::chrono::steady_clock::now();
        subvane::test::TChildProcess napisy({SUBVANE_NAPISY},
                                            {{"XDG_CONFIG_HOME", (home / "config").string()},
                                             {"XDG_RUNTIME_DIR", (home / "run").string()},
                                             {"QT_QPA_PLATFORM", "offscreen"}},
                                            home / "stderr.txt");
        while (!subvane::TLockFile::IsHeld("SubvaneReadyMutex")) {
            if (!napisy.Running()) {
                std::fprintf(stderr, "napisy ended before it was ready\n");
                std::exit(1);
            }
            std::this_thread::sleep_for(200us);
        }
        startMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        std::this_thread::sleep_for(1500ms); // idle
        rssKb.push_back(ResidentKilobytes(napisy.Pid()));
        napisy.Terminate();
        std::printf("queue of %d: run %d: ready after %.1f ms, idle resident memory %.1f MB\n", queueEntries,
                    i + 1, startMs.back(), rssKb.back() / 1024.0);
    }
    return {Median(startMs), Median(rssKb) / 1024.0};
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 9;
    const TFigures empty = Run(runs, 0);
    std::printf("median of %d runs: ready after %.1f ms (target < 400), idle resident memory %.1f MB "
                "(target < 70)\n",
                runs, empty.startMs, empty.rssMb);
    const TFigures full = Run(runs, 10'000);
    std::printf("with 10,000 queued videos: ready after %.1f ms (target: empty queue + 50 = %.1f), idle "
                "resident memory %.1f MB\n",
                full.startMs, empty.startMs + 50, full.rssMb);
}
