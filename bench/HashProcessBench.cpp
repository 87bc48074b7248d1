// `subvane hash` of a 10 MiB file as a whole process, beside `md5sum` of the same file, and the bytes
// that hashing a 4 GiB sparse file reads.
#include "subtitles/MediaInfo.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        char pattern[] = "/tmp/subvane-bench-XXXXXX";
        return std::filesystem::path(::mkdtemp(pattern));
    }();
    return folder;
}

const std::string& TenMebibyteFile() {
    static const std::string path = [] {
        std::string p = (Folder() / "video.bin").string();
        std::string data(10 * 1024 * 1024, '\0');
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<char>(i * 2654435761u >> 11);
        std::ofstream(p, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
        return p;
    }();
    return path;
}

void RunQuietly(std::vector<std::string> argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid;
    if (::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        throw std::runtime_error("cannot start " + argv[0]);
    posix_spawn_file_actions_destroy(&actions);
    int status;
    ::waitpid(pid, &status, 0);
}

void BM_SubvaneHashProcess(benchmark::State& state) {
    const auto& file = TenMebibyteFile();
    for (auto _ : state)
        RunQuietly({SUBVANE_CLI, "hash", file});
}

void BM_Md5sumProcess(benchmark::State& state) {
    const auto& file = TenMebibyteFile();
    for (auto _ : state)
        RunQuietly({"md5sum", file});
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

BENCHMARK(BM_SubvaneHashProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Md5sumProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_HashOfSparse4GiB)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
}
