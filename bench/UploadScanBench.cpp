// The scan before an upload over 500 subtitle files with their videos, against a devserver that answers
// each check after 50 ms: three checks at once beside one at a time, in the same run.
#include "platform/MainThread.h"
#include "service/SubtitlesFileSearcher.h"
#include "settings/Settings.h"
#include "support/DevServerProcess.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace subvane {
namespace {

constexpr int kPairs = 500;
constexpr int kDelayMs = 50;

// 500 pairs in 10 folders: copies of the sample video with bytes of their own (a hash each, a real
// container) and short SubRip subtitles.
struct TTree {
    test::TempDir root;
    TTree() {
        const std::string sample = test::ReadFile(std::filesystem::path(SUBVANE_FIXTURES) / "sample.avi");
        for (int i = 0; i < kPairs; ++i) {
            auto folder = root / ("sezon" + std::to_string(i / 50));
            std::filesystem::create_directories(folder);
            const std::string name = "odcinek" + std::to_string(i);
            test::WriteFile(folder / (name + ".avi"), sample + std::to_string(i));
            test::WriteFile(folder / (name + ".srt"),
                            "1\r\n00:00:01,000 --> 00:00:02,000\r\nZażółć gęślą jaźń.\r\n\r\n"
                            "2\r\n00:00:03,000 --> 00:00:04,000\r\nCałą noc.\r\n\r\n");
        }
    }
};

void BM_UploadScan(benchmark::State& state) {
    static TTree tree;
    test::TempDir settings;
    test::TDevServerProcess server({"--delay-ms", std::to_string(kDelayMs)});
    OpenSettingsFiles(settings.path());
    SetSetting(ustawienia::adres_api, server.Url(""));
    const int checks = static_cast<int>(state.range(0));
    int found = 0;
    for (auto _ : state) {
        found = 0;
        bool ended = false;
        const auto start = std::chrono::steady_clock::now();
        TThreadSearchFiles scan(
            {tree.root.path().string()},
            {{}, [&](std::shared_ptr<TSubSearchResult>, int n) { found = n; }, [&] { ended = true; }},
            checks);
        while (!ended)
            MainThread::CheckSynchronize(20);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["pairs"] = found;
    state.counters["checks_at_once"] = checks;
}

} // namespace
} // namespace subvane

BENCHMARK(subvane::BM_UploadScan)
    ->Arg(3)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
