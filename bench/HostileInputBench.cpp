// What hostile inputs cost now that they are bounded: a message page with one long link (the entity
// decoding once took 21 s for a 2 MB address) and a 512 MiB sparse settings file (once read whole:
// 7.5 s and 1 GB), refused from its size.
#include "platform/HtmlLinks.h"
#include "platform/ProfileFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

void BM_HtmlLinksLongAddress(benchmark::State& state) {
    std::string address = "http://x/?";
    while (address.size() < static_cast<std::size_t>(state.range(0)))
        address += std::string(1000, 'a') + "&amp;";
    const std::string html = "<a href=\"" + address + "\">x</a>";
    for (auto _ : state)
        benchmark::DoNotOptimize(subvane::HtmlLinks(html));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_HtmlLinksLongAddress)->Arg(512 << 10)->Arg(2 << 20)->Unit(benchmark::kMillisecond);

void BM_ProfileFileRefusesASparseGiant(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "subvane-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data()))
        throw std::runtime_error("mkdtemp failed");
    const std::filesystem::path file = std::filesystem::path(folder) / "ustawienia.ini";
    std::ofstream(file).put('\n');
    std::filesystem::resize_file(file, std::uint64_t{512} << 20);
    for (auto _ : state) {
        subvane::TProfileFile ini(file);
        try {
            ini.ReadString("opcje", "x", "");
        } catch (const std::runtime_error&) {
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ProfileFileRefusesASparseGiant)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
