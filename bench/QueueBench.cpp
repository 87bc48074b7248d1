// The queue at the size of a film library: kolejka.ini with 10,000 entries read and written (target
// under 100 ms each), the queue window's rows made (one listing of the folder), a retry pass over an
// older version's queue (no write), and 10,000 due retries spread by the limit of requests per minute
// (never above it), with the resident memory before and after.
// Usage: bench_queue
#include "app/AppSettings.h"
#include "app/Kolejka.h"
#include "app/QueueRetry.h"
#include "app/RequestLimit.h"
#include "settings/Settings.h"
#include "support/TempDir.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace subvane;
using Clock = std::chrono::steady_clock;
constexpr int kEntries = 10'000;

// Wall time, and the processor time of the process since `start` (this machine is shared: the wall
// time is what a user waits, the processor time what the work costs).
struct TStart {
    Clock::time_point wall = Clock::now();
    std::clock_t cpu = std::clock();
};

std::string MsSince(const TStart& start) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f ms (processor %.1f ms)",
                  std::chrono::duration<double, std::milli>(Clock::now() - start.wall).count(),
                  1000.0 * static_cast<double>(std::clock() - start.cpu) / CLOCKS_PER_SEC);
    return text;
}

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

std::string Hash(int i) {
    char hash[33];
    std::snprintf(hash, sizeof hash, "%032x", i);
    return hash;
}

// A queue of kEntries videos in one folder; with records or as an older version wrote it.
void WriteQueue(const fs::path& file, const fs::path& videos, bool records) {
    std::string queue = "[kolejka]\n", retries = "\n[ponowienia]\n";
    for (int i = 0; i < kEntries; ++i) {
        const fs::path video = videos / ("Film z biblioteki numer " + std::to_string(i) + ".avi");
        queue += Hash(i) + "=" + video.string() + "\n";
        retries += Hash(i) + "=1700000000,1,0\n";
    }
    test::WriteFile(file, records ? queue + retries : queue);
}

} // namespace

int main() {
    test::TempDir settings, videos;
    for (int i = 0; i < kEntries; ++i)
        test::WriteFile(videos / ("Film z biblioteki numer " + std::to_string(i) + ".avi"), "v");
    OpenSettingsFiles(settings.path());
    const long startKb = ResidentKilobytes();

    WriteQueue(settings / "kolejka.ini", videos.path(), true);
    {
        TProfileFile ini(settings / "kolejka.ini");
        TStart start;
        const auto entries = ini.ReadSectionValues(kKolejkaSection);
        const auto records = ini.ReadSectionValues(kRetrySection);
        std::printf("kolejka.ini, %zu entries and %zu records (%ju bytes): read in %s (target < 100)\n",
                    entries.size(), records.size(),
                    static_cast<std::uintmax_t>(fs::file_size(ini.FileName())), MsSince(start).c_str());
        start = TStart();
        ini.WriteString(kKolejkaSection, Hash(kEntries), (videos / "nowy.avi").string());
        std::printf("kolejka.ini: one entry added and the file replaced in %s (target < 100)\n",
                    MsSince(start).c_str());
        std::vector<TProfileFile::TChange> changes;
        for (int i = 0; i < kEntries; ++i)
            changes.push_back(RetryChange(Hash(i), {1'800'000'000, 2, 0}));
        start = TStart();
        ini.Apply(changes);
        std::printf("kolejka.ini: %d records changed in one replacement in %s (target < 100)\n", kEntries,
                    MsSince(start).c_str());
    }

    {
        TKolejka kolejka(KolejkaInifile());
        const TStart start;
        kolejka.Load();
        kolejka.OdswiezProby(std::chrono::system_clock::now());
        std::printf("queue window's rows: %zu made in %s (the window opens in under 1000 ms)\n",
                    kolejka.Rows().size(), MsSince(start).c_str());
    }

    WriteQueue(settings / "kolejka.ini", videos.path(), false);
    const auto before = fs::last_write_time(settings / "kolejka.ini");
    std::size_t asked = 0;
    TQueueRetry retry(KolejkaInifile(), [&](const std::string&, int) { ++asked; });
    auto wall = std::chrono::system_clock::now();
    TStart start;
    retry.Process(wall);
    KolejkaInifile().Flush();
    std::printf("retry pass over an older version's queue of %d: %s, %zu asked, file %s\n", kEntries,
                MsSince(start).c_str(), asked,
                fs::last_write_time(settings / "kolejka.ini") == before ? "not written" : "WRITTEN");

    // An hour later every entry is due: the limit spreads them over the following hours.
    TRequestLimit limit;
    const int perMinute = ZapytanNaMinute();
    Clock::time_point simulated{};
    std::size_t most = 0, passes = 0;
    long firstPassesKb = 0;
    asked = 0;
    start = TStart();
    for (int minute = 0; asked < kEntries && minute < 24 * 60; ++minute) {
        const std::size_t askedBefore = asked;
        const auto now = simulated + std::chrono::minutes(minute);
        const std::size_t allowance = limit.Free(now, perMinute);
        retry.Process(wall + std::chrono::hours(1) + std::chrono::minutes(minute), allowance);
        for (std::size_t i = askedBefore; i < asked; ++i)
            limit.Take(now);
        most = std::max(most, asked - askedBefore);
        if (++passes == 10)
            firstPassesKb = ResidentKilobytes();
    }
    KolejkaInifile().Flush();
    std::printf(
        "%zu due retries at %d per minute: at most %zu in a minute, all asked over %.1f h (%zu passes, "
        "%s of work); resident memory %ld KiB before the queue was loaded, %ld KiB after 10 passes, "
        "%ld KiB after the last (flat while it works through them)\n",
        asked, perMinute, most, passes / 60.0, passes, MsSince(start).c_str(), startKb, firstPassesKb,
        ResidentKilobytes());
}
