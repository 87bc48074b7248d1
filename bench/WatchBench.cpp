// `subvane watch` as a whole process against a devserver:
//  1. a video copied into a watched folder in 1 MiB pieces over 3 s (the service answering at once):
//     whether the service was asked before the copy ended, and the delay from the copy's end to the
//     subtitles on disk (target: under 2 s);
//  2. 100 and then 1,000 videos moved into a watched tree at once (the service answering after
//     20 ms): all served, the most requests the service had at once (target: 3 at most) and the
//     watcher's peak resident memory for both counts (target: flat).
// Usage: bench_watch
#include "platform/LockFile.h"
#include "subtitles/md5.h"
#include "support/DevServerProcess.h"
#include "support/RunProgram.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace test = subvane::test;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A catalogue of its own: the sample one plus Polish subtitles for each of `videos`.
void AddToCatalogue(const fs::path& catalogue, const std::vector<std::string>& videoContents) {
    const std::string subtitles = test::ReadFile(fs::path(SUBVANE_SAMPLE_CATALOGUE) / "files" /
                                                 "4e629e72f54d613275d0d03fcfceee88" / "PL.srt");
    for (const auto& content : videoContents) {
        const fs::path folder = catalogue / "files" / subvane::MD5DigestToHex(subvane::MD5OfBytes(content));
        fs::create_directories(folder);
        test::WriteFile(folder / "file.ini", "[file]\n\n[PL]\nfile=PL.srt\nauthor=Bench\n");
        test::WriteFile(folder / "PL.srt", subtitles);
    }
}

// The settings of a run: the devserver, nothing opened in a browser, and the highest limit of
// requests per minute (this bench is about concurrency and memory, not about the limit).
void Settings(const fs::path& config, const test::TDevServerProcess& server) {
    fs::create_directories(config / "Subvane");
    test::WriteFile(config / "Subvane" / "ustawienia.ini",
                    "[serwer]\nadres_api=" + server.Url("") +
                        "\n[opcje]\nalternatywne_wyszukiwanie=0\nrecenzje=0\nzapytan_na_minute=600\n");
}

// `subvane watch --json DIR` running until Stop; its output in a file.
class TWatch {
public:
    TWatch(const fs::path& folder, const fs::path& out) : out_(out) {
        pid_ = test::Spawn(
            {SUBVANE_CLI, "watch", "--json", folder.string()},
            {.out = test::TStream::File(out, O_WRONLY | O_CREAT | O_TRUNC), .err = test::TStream::Inherit()});
        // Watching has begun once the lock is held; the first listing of an empty folder is quick.
        while (!subvane::TLockFile::IsHeld("SubvaneWatch"))
            std::this_thread::sleep_for(5ms);
        std::this_thread::sleep_for(300ms);
    }
    std::size_t Lines() const { return test::Lines(test::ReadFile(out_)).size(); }
    // Ends it; its peak resident memory in KiB.
    long Stop() {
        ::kill(pid_, SIGTERM);
        rusage usage{};
        test::WaitForExit(pid_, &usage);
        return usage.ru_maxrss;
    }

private:
    fs::path out_;
    pid_t pid_;
};

void CopyInPieces() {
    test::TempDir catalogue, config, runtime, watched, source;
    fs::copy(SUBVANE_SAMPLE_CATALOGUE, catalogue.path(), fs::copy_options::recursive);
    std::string video = test::ReadFile(fs::path(SUBVANE_FIXTURES) / "sample.avi");
    video.resize(6 << 20, 'v'); // 6 pieces of 1 MiB
    AddToCatalogue(catalogue.path(), {video});
    test::TDevServerProcess server({"--catalogue", catalogue.path().string()});
    Settings(config.path(), server);
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);

    TWatch watch(watched.path(), source / "out");
    const fs::path target = watched / "Film.avi";
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::size_t askedDuringCopy = 0;
    for (std::size_t at = 0; at < video.size(); at += 1 << 20) {
        (void)!::write(fd, video.data() + at, 1 << 20);
        std::this_thread::sleep_for(500ms);
        askedDuringCopy += server.LogLines().size();
    }
    ::close(fd);
    const auto copyEnded = Clock::now();
    // Its line is printed once the subtitles are written.
    while (watch.Lines() == 0 && Clock::now() - copyEnded < 30s)
        std::this_thread::sleep_for(1ms);
    const double delayMs = Ms(Clock::now() - copyEnded);
    watch.Stop();
    const fs::path subtitles = watched / "Film.srt"; // the catalogue's SubRip, saved as it came
    std::printf("copy in 1 MiB pieces over 3 s: service asked during the copy: %zu times (target 0); "
                "subtitles on disk %.0f ms after the copy ended (target under 2000 ms)%s\n",
                askedDuringCopy, delayMs, fs::exists(subtitles) ? "" : " NOT WRITTEN");
}

void MovedAtOnce(int count) {
    test::TempDir catalogue, config, runtime, watched, staging;
    fs::copy(SUBVANE_SAMPLE_CATALOGUE, catalogue.path(), fs::copy_options::recursive);
    std::vector<std::string> contents;
    for (int i = 0; i < count; ++i)
        contents.push_back("RIFF bench video " + std::to_string(i) + std::string(4096, 'x'));
    AddToCatalogue(catalogue.path(), contents);
    test::TDevServerProcess server({"--catalogue", catalogue.path().string(), "--delay-ms", "20"});
    Settings(config.path(), server);
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    for (int folder = 0; folder < 10; ++folder)
        fs::create_directories(watched / ("sezon " + std::to_string(folder)));
    for (int i = 0; i < count; ++i)
        test::WriteFile(staging / ("film " + std::to_string(i) + ".avi"),
                        contents[static_cast<std::size_t>(i)]);

    TWatch watch(watched.path(), staging / "out");
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i)
        fs::rename(staging / ("film " + std::to_string(i) + ".avi"),
                   watched / ("sezon " + std::to_string(i % 10)) / ("film " + std::to_string(i) + ".avi"));
    while (watch.Lines() < static_cast<std::size_t>(count) && Clock::now() - start < 10min)
        std::this_thread::sleep_for(50ms);
    const double wallMs = Ms(Clock::now() - start);
    const std::size_t served = watch.Lines();
    const long peakKb = watch.Stop();
    int concurrent = 0;
    for (const auto& line : server.LogLines())
        concurrent = std::max(concurrent, nlohmann::json::parse(line).value("concurrent", 0));
    std::printf("%d videos moved in at once: %zu served in %.1f s; at most %d requests at once (target 3); "
                "peak RSS of subvane watch %ld KiB\n",
                count, served, wallMs / 1000, concurrent, peakKb);
}

} // namespace

int main() {
    CopyInPieces();
    MovedAtOnce(100);
    MovedAtOnce(1000);
}
