// soak_download [--downloads N] [--seed S] [--videos V]: N downloads (default 10,000) through the
// download flow and its pool against a devserver that draws a fault for every request from the seed
// (--random-faults): dropped connections, HTTP 500, delays up to past the 2 s read time-out set here,
// gzip, answers without the movie, the advertisement or the update information, and answers without
// subtitles. Checks that every submission ends in exactly one outcome, reported to whoever asked for
// it, that every subtitle file holds what was last saved there and reads back, that resident memory
// after the warm-up stays within 10 % and that the threads and descriptors the flow used come back. Prints
// its figures; exit status 0 when every check held, 1 when one did not, 2 when the soak could not run.
#include "ProcessFigures.h"
#include "SoakArguments.h"
#include "app/Kolejka.h"
#include "app/PobieranieNapisow.h"
#include "app/PobierzNapisyTask.h"
#include "app/SingleInstance.h"
#include "platform/BackgroundWork.h"
#include "platform/MainThread.h"
#include "platform/MessageEndpoint.h"
#include "pool/ThreadPool.h"
#include "settings/Settings.h"
#include "subtitles/md5.h"
#include "subtitles/svNapisy.h"
#include "support/DevServerProcess.h"
#include "support/TempDir.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>

namespace subvane::soak {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kReadTimeoutMs = 2000;
constexpr int kInFlight = 8;             // submissions waiting or running at once (3 run)
constexpr double kRssGrowthBound = 1.10; // after the warm-up
constexpr int kSettingsEvery = 50;       // submissions between two changes of format and encoding
constexpr std::size_t kPoolThreads = 4;  // the download pool's manager and its 3 spare workers

const char* const kNoConnection = "Nie potrafię nawiązać połączenia z serwerem:";
const char* const kEvaluationFailed = "Nie udało się dokończyć pobierania napisów dla ";

struct TVideo {
    std::string path;
    std::string hash;
    bool known = false; // the catalogue has its subtitles
};

// One video and language: what was submitted and what came back.
struct TTally {
    int submitted = 0;
    int outcomes = 0;
};

// Counts what the flow tells the program and checks each outcome as it comes.
class TSoakUi : public TPobieranieUi {
public:
    explicit TSoakUi(std::mt19937_64& random) : random_(random) {}

    std::map<std::string, TTally> tallies;    // by Key()
    std::map<std::string, std::string> saved; // path -> the bytes last saved there
    std::set<std::string> unknownVideos;      // the service has no subtitles for them
    std::vector<std::string> problems;
    int found = 0, notFound = 0, noAnswer = 0, retried = 0, retriedForWindow = 0, results = 0, pages = 0,
        updates = 0, messages = 0, endedByError = 0;

    int Outcomes() const { return found + notFound + noAnswer + endedByError; }

    static std::string Key(const std::string& path, const std::string& lang) {
        return path + " [" + lang + "]";
    }

    void Ostrzezenie(const std::string& text) override { Problem("warning: " + text); }
    bool Pytanie(const std::string& text) override {
        if (!text.starts_with(kNoConnection)) {
            Problem("question: " + text);
            return false;
        }
        // Half of the downloads that got no answer are tried again, as a user would.
        if (random_() % 2 == 0)
            return false;
        ++retried;
        retriedForWindow += lastMode_ == NotifyMyProcess ? 1 : 0;
        ++tallies[lastKey_].submitted;
        return true;
    }
    std::string MiejsceZapisu(const std::string& proposed) override {
        Problem("save dialog for " + proposed);
        return {};
    }
    void WyszukajFilmyWKatalogu(const std::string& folder, int) override {
        Problem("folder search: " + folder);
    }
    void DodajWynik(std::shared_ptr<TWynikPoszukiwan>, std::shared_ptr<TsvBanner>) override { ++results; }
    void PokazAktualizacje(std::shared_ptr<TsvUpdateInfo>) override { ++updates; }
    void PokazWiadomosc(const std::string&) override { ++messages; }
    void OtworzStrone(const std::string&) override { ++pages; }
    void AnimacjaPobierania(bool) override {}
    void PodpowiedzIkony(const std::string&) override {}
    void BaloonFrmSend2Top() override {}
    void WlaczNaWierzchTimer() override {}

    void Zakonczono(const TPobierzNapisyTask& task, const std::string& savedPath) override {
        lastKey_ = Key(task.FilePath, task.SubtitlesLang);
        lastMode_ = task.NotifyMode.Mode;
        TTally& tally = tallies[lastKey_];
        if (++tally.outcomes > tally.submitted)
            Problem("an outcome more than submissions: " + lastKey_);
        if (!task.ResponseSuccess)
            ++noAnswer;
        else if (!task.Pobrano)
            ++notFound;
        else if (unknownVideos.contains(task.FilePath))
            Problem("found subtitles the service does not have: " + lastKey_);
        else if (savedPath.empty())
            Problem("found but not saved: " + lastKey_);
        else {
            ++found;
            CheckSaved(*task.api->subtitles, savedPath);
        }
    }
    void Blad(const std::string& message) override {
        if (message.starts_with(kEvaluationFailed))
            ++endedByError;
        Problem("error: " + message);
    }

private:
    void Problem(const std::string& what) {
        if (problems.size() < 20)
            std::cerr << "soak_download: " << what << '\n';
        problems.push_back(what);
    }
    // The file holds exactly the bytes of the document as it was saved, and reads back. UTF-7, which
    // the program writes but does not read, and ASCII are checked only by their bytes: ASCII writes the
    // footer without its Polish letters, which a load does not recognise, so it adds the footer again.
    void CheckSaved(const TNapisy& napisy, const std::string& path) {
        const std::string bytes = test::ReadFile(path);
        if (bytes != napisy.Zakoduj(napisy.TypNapisowNew()))
            return Problem("saved file differs from what was saved: " + path);
        saved[path] = bytes;
        if (napisy.KodowanieNapisow == TKodowanieNapisow::UTF7 ||
            napisy.KodowanieNapisow == TKodowanieNapisow::ASCII)
            return;
        TNapisy back(napisy.FPS());
        back.LoadFromFile(path);
        if (back.UNP().size() != napisy.UNP().size())
            Problem("saved file reads back with " + std::to_string(back.UNP().size()) + " units instead of " +
                    std::to_string(napisy.UNP().size()) + ": " + path);
    }

    std::mt19937_64& random_;
    std::string lastKey_; // of the last outcome, which a question about no answer follows
    TSubAfterDlNotifyMode lastMode_ = NotifyByWindowBalloon;
};

// The sample catalogue with V videos of its own: copies of the two sample videos, each with bytes of
// its own at the end (a hash of its own); three of four carry the subtitles of the sample they copy.
std::vector<TVideo> MakeVideos(int count, const fs::path& catalogue, const fs::path& folder) {
    fs::copy(SUBVANE_SAMPLE_CATALOGUE, catalogue, fs::copy_options::recursive);
    const fs::path fixtures = SUBVANE_FIXTURES;
    const struct {
        const char* file;
        std::string hash;
    } samples[] = {{"sample.avi", MD5DigestToHex(MD5OfFileHead(fixtures / "sample.avi"))},
                   {"sample.mkv", MD5DigestToHex(MD5OfFileHead(fixtures / "sample.mkv"))}};
    std::vector<TVideo> videos;
    for (int i = 0; i < count; ++i) {
        const auto& sample = samples[i % 2];
        const std::string name = (i % 3 == 0 ? "Zażółć gęślą jaźń " : "Film ") + std::to_string(i) +
                                 fs::path(sample.file).extension().string();
        TVideo video{(folder / name).string(), "", i % 4 != 3};
        test::WriteFile(video.path, test::ReadFile(fixtures / sample.file) + "soak " + std::to_string(i));
        video.hash = MD5DigestToHex(MD5OfFileHead(video.path));
        if (video.known)
            fs::copy(catalogue / "files" / sample.hash, catalogue / "files" / video.hash);
        videos.push_back(video);
    }
    return videos;
}

// How often each fault was drawn, from the devserver's request log.
std::map<std::string, int> FaultsServed(const test::TDevServerProcess& server) {
    std::map<std::string, int> faults;
    std::ifstream log(server.LogFile());
    for (std::string line; std::getline(log, line);) {
        const auto at = line.rfind(",\"fault\":\"");
        if (at == std::string::npos)
            continue;
        std::string fault = line.substr(at + 10, line.find('"', at + 10) - at - 10);
        if (fault.starts_with("delay "))
            fault = std::stoi(fault.substr(6)) > kReadTimeoutMs ? "delay past the time-out" : "delay";
        ++faults[fault.empty() ? "none" : fault];
    }
    return faults;
}

// Every file the downloads left beside the videos holds what was last saved under its name; no
// temporary file of an unfinished write is left.
void CheckFolder(const fs::path& folder, const std::vector<TVideo>& videos,
                 const std::map<std::string, std::string>& saved, std::vector<std::string>& problems) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string path = entry.path().string(), name = entry.path().filename().string();
        if (name == "folder.jpg" || name == ".hidden" || // the cover as the folder's picture, hidden
            std::any_of(videos.begin(), videos.end(), [&](const TVideo& v) { return v.path == path; }))
            continue;
        const auto last = saved.find(path);
        if (last == saved.end())
            problems.push_back("left behind: " + path);
        else if (test::ReadFile(path) != last->second)
            problems.push_back("not what was last saved there: " + path);
    }
}

// The queue holds only the soak's videos, each under its own hash.
void CheckQueue(const std::vector<TVideo>& videos, std::vector<std::string>& problems) {
    for (const auto& hash : KolejkaInifile().ReadSection(kKolejkaSection)) {
        const std::string path = KolejkaInifile().ReadString(kKolejkaSection, hash, "");
        if (std::none_of(videos.begin(), videos.end(),
                         [&](const TVideo& v) { return v.hash == hash && v.path == path; }))
            problems.push_back("queue entry that no video made: " + hash + "=" + path);
    }
}

int Run(const TSoakArguments& args) {
    test::TempDir settings, runtime, catalogue, folder;
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    const std::vector<TVideo> videos =
        MakeVideos(args.Number("videos"), catalogue / "catalogue", folder.path());
    const std::uint64_t seed = args.Number("seed");
    test::TDevServerProcess server(
        {"--catalogue", (catalogue / "catalogue").string(), "--random-faults", std::to_string(seed)});
    OpenSettingsFiles(settings.path());
    SetSetting(ustawienia::adres_api, server.Url(""));
    SetSetting(ustawienia::adres_www, std::string("http://www.subvane.example"));
    SetSetting(ustawienia::nadpisuj_plik, true); // the same videos again and again: no numbered copies

    std::mt19937_64 random(seed);
    TSoakUi ui(random);
    for (const TVideo& video : videos)
        if (!video.known)
            ui.unknownVideos.insert(video.path);
    // Outcomes a download sends to a window of this program, as the queue window has them sent.
    std::atomic<int> windowMessages{0};
    TMessageEndpoint window([&](std::uint32_t, TWindowHandle, std::string_view) {
        ++windowMessages;
        return 1;
    });

    const int downloads = args.Number("downloads");
    const int warmUp = std::max(downloads / 10, 20);
    const TProcessFigures before = ProcessFigures();
    TProcessFigures warm{}, end{};
    std::size_t peakRssKiB = 0;
    int submitted = 0, sentToWindow = 0;
    const auto start = Clock::now();
    {
        THttpLimits limits;
        limits.readTimeoutMs = kReadTimeoutMs;
        TPobieranieNapisow flow(ui, limits);
        auto submit = [&] {
            if (submitted % kSettingsEvery == 0) {
                SetSetting(ustawienia::format_napisow, static_cast<int>(random() % 5));
                SetSetting(ustawienia::kodowanie_napisow, static_cast<int>(random() % 6));
            }
            const TVideo& video = videos[random() % videos.size()];
            const int lang = random() % 5 == 0 ? 1 : 0;
            tSubNotifyMode notify{NotifyByWindowBalloon, 0};
            if (random() % 8 == 0) {
                notify = {NotifyMyProcess, window.Handle()};
                ++sentToWindow;
            }
            flow.PobierzNapisy(video.path, lang, notify, DlFromFile);
            ++ui.tallies[TSoakUi::Key(video.path, lang == 1 ? "ENG" : "PL")].submitted;
            ++submitted;
        };
        int reported = 0;
        while (submitted < downloads || flow.uruchomionych_watkow() > 0) {
            while (submitted < downloads && flow.uruchomionych_watkow() < kInFlight)
                submit();
            MainThread::CheckSynchronize(20);
            const int done = ui.Outcomes();
            if (done >= warmUp && warm.rssKiB == 0)
                warm = ProcessFigures();
            if (done - reported >= std::max(downloads / 10, 1)) {
                reported = done;
                const TProcessFigures now = ProcessFigures();
                peakRssKiB = std::max(peakRssKiB, now.rssKiB);
                std::printf("%6d/%d downloads, %.0f s, resident %zu KiB, %zu threads, %zu descriptors\n",
                            done, downloads, std::chrono::duration<double>(Clock::now() - start).count(),
                            now.rssKiB, now.threads, now.fds);
                std::fflush(stdout);
            }
        }
        // The queue's last writes reach kolejka.ini on a thread of their own, within a second or two.
        for (const auto until = Clock::now() + std::chrono::seconds(5);
             BackgroundWorkRunning() > 0 && Clock::now() < until;)
            MainThread::CheckSynchronize(20);
        end = ProcessFigures();
        peakRssKiB = std::max(peakRssKiB, end.rssKiB);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ShutdownPools(); // as the program's end does: every pool thread ends and is joined
    const TProcessFigures after = ProcessFigures();

    std::vector<std::string> problems = ui.problems;
    for (const auto& [key, tally] : ui.tallies)
        if (tally.outcomes != tally.submitted)
            problems.push_back(key + ": " + std::to_string(tally.submitted) + " submitted, " +
                               std::to_string(tally.outcomes) + " outcomes");
    if (ui.Outcomes() != submitted + ui.retried)
        problems.push_back(std::to_string(ui.Outcomes()) + " outcomes for " + std::to_string(submitted) +
                           " downloads and " + std::to_string(ui.retried) + " tried again");
    // Each outcome reaches the one who asked: the window's never the balloon, the balloon's never the window.
    const int windowAsks = sentToWindow + ui.retriedForWindow;
    if (windowMessages > windowAsks || ui.results > submitted + ui.retried - windowAsks)
        problems.push_back("outcomes reported to someone who did not ask for them");
    if (end.rssKiB > warm.rssKiB * kRssGrowthBound)
        problems.push_back("resident memory grew past 10 % after the warm-up");
    // An idle worker keeps its last task until its next one, and with it the descriptor of the videos'
    // folder (one for all of them); the pool's end gives it back, checked below.
    if (end.threads > before.threads + kPoolThreads || end.fds > before.fds + 1)
        problems.push_back("more threads or descriptors at the end than before, beside the pool's own");
    if (after.threads != before.threads || after.fds != before.fds)
        problems.push_back("threads or descriptors not given back once the pool ended");
    CheckFolder(folder.path(), videos, ui.saved, problems);
    CheckQueue(videos, problems);

    std::printf("\nsoak_download: %d downloads (%d tried again after no answer) in %.0f s, %.1f per second, "
                "seed %llu, %zu videos\n",
                downloads, ui.retried, seconds, (downloads + ui.retried) / seconds,
                static_cast<unsigned long long>(seed), videos.size());
    std::printf("outcomes: %d found and saved, %d not found, %d without an answer, %d ended by an error; "
                "%d results for the balloon, %d sent to a window (%d asked for it); %d pages opened, %d "
                "update offers, %d service messages\n",
                ui.found, ui.notFound, ui.noAnswer, ui.endedByError, ui.results, windowMessages.load(),
                sentToWindow + ui.retriedForWindow, ui.pages, ui.updates, ui.messages);
    std::printf("service requests by fault:");
    for (const auto& [fault, count] : FaultsServed(server))
        std::printf(" %s %d,", fault.c_str(), count);
    std::printf("\nsubtitle files beside the videos: %zu, each holding what was last saved there unless "
                "listed below\n",
                ui.saved.size());
    std::printf("resident memory: %zu KiB after the warm-up (%d downloads), %zu KiB at the end (%+.1f %%), "
                "peak %zu KiB\n",
                warm.rssKiB, warmUp, end.rssKiB, 100.0 * (double(end.rssKiB) / double(warm.rssKiB) - 1),
                peakRssKiB);
    std::printf("threads: %zu before, %zu at the end (the pool's manager and spares idle), %zu once the pool "
                "ended; descriptors: %zu, %zu, %zu\n",
                before.threads, end.threads, after.threads, before.fds, end.fds, after.fds);
    for (const auto& problem : problems)
        std::printf("PROBLEM: %s\n", problem.c_str());
    std::printf("%s\n", problems.empty() ? "every check held" : "FAILED");
    return problems.empty() ? 0 : 1;
}

} // namespace
} // namespace subvane::soak

int main(int argc, char** argv) {
    using namespace subvane::soak;
    try {
        return Run(TSoakArguments(argc, argv, {{"downloads", 10000}, {"seed", 1}, {"videos", 40}}));
    } catch (const std::exception& e) {
        std::cerr << "soak_download: " << e.what() << '\n';
        return 2;
    }
}
