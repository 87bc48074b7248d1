// MD5 throughput of the program's own implementation beside OpenSSL's, on a 10 MiB buffer (the size of
// the hashed head of a video file).
#include "subtitles/md5.h"

#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <string>

namespace {

const std::string& Buffer() {
    static const std::string buffer = [] {
        std::string b(subvane::kHashedHeadBytes, '\0');
        for (std::size_t i = 0; i < b.size(); ++i)
            b[i] = static_cast<char>(i * 2654435761u >> 13);
        return b;
    }();
    return buffer;
}

void BM_Md5Own(benchmark::State& state) {
    const auto& data = Buffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(subvane::MD5OfBytes(data));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void BM_Md5OpenSsl(benchmark::State& state) {
    const auto& data = Buffer();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

} // namespace

BENCHMARK(BM_Md5Own)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Md5OpenSsl)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
