// Twenty covers of one search answer through the cover cache against a devserver that delays every
// answer by 200 ms: the time until all are in beside what the cache's four fetches at a time allow,
// five rounds of the slowest of the same covers fetched alone (the target: at most 1.5 times that).
#include "platform/MainThread.h"
#include "settings/Settings.h"
#include "support/DevServerProcess.h"
#include "support/TempDir.h"
#include "ui/CacheOkladek.h"
#include "ui/WyszukiwanieFilmow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

namespace subvane {
namespace {

constexpr int kCovers = 20;
constexpr int kDelayMs = 200;

using Clock = std::chrono::steady_clock;

// A catalogue of kCovers movies titled "Okładka N", each with a cover of its own.
void MakeCatalogue(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    test::WriteFile(folder / "catalogue.ini", "");
    for (int i = 0; i < kCovers; ++i) {
        auto movie = folder / "movies" / ("b" + std::to_string(100 + i));
        std::filesystem::create_directories(movie);
        test::WriteFile(movie / "movie.ini", "[movie]\ntitle=Okładka " + std::to_string(i) + "\nyear=2010\n");
        TRgbImage picture(150, 200, {static_cast<std::uint8_t>(i * 12), 90, 160});
        test::WriteFile(movie / "cover.jpg", EncodeJpeg(picture));
    }
}

// Milliseconds until every address has its picture in a fresh cache.
double FetchAll(const std::vector<std::string>& urls) {
    TCache_okladek cache;
    auto start = Clock::now();
    for (const auto& url : urls)
        cache.zwroc_okladke(url);
    while (!std::all_of(urls.begin(), urls.end(), [&](const auto& url) { return cache.zwroc_okladke(url); }))
        MainThread::CheckSynchronize(5);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_TwentyCoversInParallel(benchmark::State& state) {
    test::TempDir dir;
    MakeCatalogue(dir / "catalogue");
    test::TDevServerProcess server(
        {"--catalogue", (dir / "catalogue").string(), "--delay-ms", std::to_string(kDelayMs)});
    OpenSettingsFiles(dir.path());
    SetSetting(ustawienia::adres_api, server.Url(""));
    std::vector<TFilmItem> wyniki;
    if (std::string blad =
            WyszukajFilmy("Okładka", "", 0, ZwyklePobieranie(kMaxOdpowiedzWyszukiwania), wyniki);
        !blad.empty() || wyniki.size() != kCovers) {
        state.SkipWithError(("search failed: " + blad).c_str());
        return;
    }
    std::vector<std::string> urls;
    for (const auto& film : wyniki)
        urls.push_back(film.OkladkaURL);

    double slowestSingle = 0;
    for (const auto& url : urls)
        slowestSingle = std::max(slowestSingle, FetchAll({url}));
    double allMs = 0;
    for (auto _ : state) {
        allMs = FetchAll(urls);
        state.SetIterationTime(allMs / 1000);
    }
    const double rounds = std::ceil(double(kCovers) / double(kMaxPobieranOkladek));
    state.counters["all_ms"] = allMs;
    state.counters["slowest_single_ms"] = slowestSingle;
    state.counters["rounds"] = rounds;
    state.counters["ratio"] = allMs / (rounds * slowestSingle);
}

} // namespace
} // namespace subvane

BENCHMARK(subvane::BM_TwentyCoversInParallel)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
