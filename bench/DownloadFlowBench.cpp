// 50 distinct videos through the download pool against a devserver that answers each request after
// 50 ms: the wall time beside the ideal (3 downloads at once: 17 rounds of 50 ms) plus the hashing.
#include "app/PobieranieNapisow.h"
#include "platform/MainThread.h"
#include "settings/Settings.h"
#include "subtitles/md5.h"
#include "support/DevServerProcess.h"
#include "support/QuietDownloadUi.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace subvane {
namespace {

constexpr int kVideos = 50;
constexpr int kDelayMs = 50;

void BM_FiftyDownloads(benchmark::State& state) {
    test::TempDir settings, videos;
    test::TDevServerProcess server({"--delay-ms", std::to_string(kDelayMs)});
    OpenSettingsFiles(settings.path());
    SetSetting(ustawienia::adres_api, server.Url(""));
    SetSetting(ustawienia::kolejka, false);
    SetSetting(ustawienia::alternatywne_wyszukiwanie, false);
    // Copies of the sample video, each with bytes of its own at the end: 50 hashes, real containers.
    const std::string sample = test::ReadFile(std::filesystem::path(SUBVANE_FIXTURES) / "sample.avi");
    std::vector<std::string> paths;
    for (int i = 0; i < kVideos; ++i) {
        paths.push_back((videos / ("film" + std::to_string(i) + ".avi")).string());
        test::WriteFile(paths.back(), sample + std::to_string(i));
    }
    using Clock = std::chrono::steady_clock;
    auto hashStart = Clock::now();
    for (const auto& path : paths)
        benchmark::DoNotOptimize(MD5OfFileHead(path));
    const double hashingMs = std::chrono::duration<double, std::milli>(Clock::now() - hashStart).count();

    test::TQuietDownloadUi ui;
    TPobieranieNapisow flow(ui);
    double wallMs = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (const auto& path : paths)
            flow.PobierzNapisy(path, 0, {NotifyByTrayBalloon, 0}, DlFromFile);
        while (flow.uruchomionych_watkow() > 0)
            MainThread::CheckSynchronize(20);
        wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(wallMs / 1000);
    }
    const double ideal = (kVideos + 2) / 3 * kDelayMs + hashingMs;
    state.counters["wall_ms"] = wallMs;
    state.counters["ideal_ms"] = ideal;
    state.counters["hashing_ms"] = hashingMs;
    state.counters["ratio"] = wallMs / ideal;
}

} // namespace
} // namespace subvane

BENCHMARK(subvane::BM_FiftyDownloads)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
