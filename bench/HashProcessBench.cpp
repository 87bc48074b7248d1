// The bytes that hashing a 4 GiB sparse file reads (`subvane hash` beside `md5sum` as whole processes
// is in bench_command_line).
#include "subtitles/MediaInfo.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        char pattern[] = "/tmp/subvane-bench-XXXXXX";
        return std::filesystem::path(::mkdtemp(pattern));
    }();
    return folder;
}

// Hashing reads the head of a video and nothing else, however large the file.
void BM_HashOfSparse4GiB(benchmark::State& state) {
    const std::string path = (Folder() / "sparse.bin").string();
    {
        std::ofstream(path, std::ios::binary).close();
        std::filesystem::resize_file(path, 4ull << 30);
    }
    auto readBytes = [] {
        std::ifstream io("/proc/self/io");
        std::string key;
        long long value = 0;
        while (io >> key >> value)
            if (key == "rchar:")
                return value;
        return 0LL;
    };
    long long read = 0;
    for (auto _ : state) {
        subvane::TMediaInfo info(path);
        long long before = readBytes();
        benchmark::DoNotOptimize(info.HashSubvane());
        read = readBytes() - before;
    }
    state.counters["bytes_read"] = static_cast<double>(read);
    std::filesystem::remove(path);
}

} // namespace

BENCHMARK(BM_HashOfSparse4GiB)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
}
