// The main thread's longest gap while the windows' work is held: each scenario runs for real under
// the offscreen platform, and the longest time the event loop went without running is printed beside
// the 250 ms it must stay under.
//
//   bench_main_thread_gaps [FILES]   (FILES: the size of the folder tree, 300,000 by default)
#include "app/PobieranieNapisow.h"
#include "platform/BackgroundWork.h"
#include "platform/forms/Application.h"
#include "pool/ThreadPool.h"
#include "service/Konto.h"
#include "service/forms/SubtitlesFileSearcherFrm.h"
#include "settings/Settings.h"
#include "support/DevServerProcess.h"
#include "support/QuietDownloadUi.h"
#include "support/SilentPort.h"
#include "support/SubtitleFolders.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"
#include "ui/forms/MovieFileSearcherFrm.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <string>

namespace {

using namespace subvane;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr qint64 kTargetMs = 250;

// The longest time between two turns of the event loop while it lives.
class TGapMeter {
public:
    TGapMeter() {
        timer_.setInterval(2);
        QObject::connect(&timer_, &QTimer::timeout, &timer_,
                         [this] { longest_ = std::max(longest_, since_.restart()); });
        since_.start();
        timer_.start();
    }
    qint64 LongestMs() const { return std::max(longest_, since_.elapsed()); }

private:
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};

// Runs the event loop (and the main thread's work) until `done`.
bool Pump(const std::function<bool()>& done, std::chrono::milliseconds timeout = 60s) {
    return test::PumpUntil(
        done,
        [] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            forms::DrainMainThread(1);
        },
        timeout);
}

void Report(const char* scenario, qint64 gapMs) {
    std::printf("%-72s longest gap %6lld ms (must stay under %lld ms) %s\n", scenario,
                static_cast<long long>(gapMs), static_cast<long long>(kTargetMs),
                gapMs < kTargetMs ? "ok" : "TOO LONG");
}

// A finished download's outcome for a -handle= receiver that takes the message and never answers.
void OutcomeForASilentReceiver(const fs::path& videos) {
    test::TDevServerProcess server;
    SetSetting(ustawienia::adres_api, server.Url(""));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    TMessageEndpoint silent([released](std::uint32_t, TWindowHandle, std::string_view) {
        released.wait();
        return 1;
    });
    fs::copy_file(SUBVANE_FIXTURES "/sample.avi", videos / "film.avi", fs::copy_options::overwrite_existing);
    test::TQuietDownloadUi ui;
    qint64 gap = 0;
    {
        TPobieranieNapisow flow(ui);
        TGapMeter meter;
        flow.PobierzNapisy((videos / "film.avi").string(), 0, {NotifyAnotherProcess, silent.Handle()},
                           DlFromFile);
        Pump([&] { return !ui.saved.empty(); });
        Pump([] { return false; }, 1s); // the outcome is held meanwhile
        gap = meter.LongestMs();
    }
    release.set_value();
    Report("the outcome for a -handle= receiver that never answers", gap);
}

struct TUploadHost : forms::TSubtitlesFileSearcherHost {
    struct : TDesktop {
        void OpenPath(const std::string&) override {}
    } desktop;
    TDesktop& Desktop() override { return desktop; }
    void AnimacjaWysylania(bool) override {}
    void PoradaWBalonie() override {}
    void PokazPorade() override {}
    bool ZalogujDoWyslania() override { return false; }
};

// The upload window reopened, then closed for good, while the service holds its checks.
void UploadWindowWithASilentService(const fs::path& folder) {
    test::TSilentPort silent;
    SetSetting(ustawienia::adres_api, silent.Url());
    const std::int64_t ms = test::VideoDurationMs(fs::path(SUBVANE_FIXTURES) / "sample.avi");
    for (const char* name : {"a", "b", "c"}) {
        test::WriteFile(folder / (std::string(name) + ".srt"),
                        test::Srt(ms * 9 / 10, test::kPolishLine + name));
        test::CopyVideo(folder / (std::string(name) + ".avi"), "sample.avi", name);
    }
    TUploadHost host;
    auto window = std::make_unique<forms::TSubtitlesFileSearcherFrm>(host);
    window->Szukaj(folder.string());
    Pump([&] { return silent.Accepted() > 0; });
    qint64 reopen = 0, quit = 0;
    {
        TGapMeter meter;
        window->close();
        window->Szukaj(folder.string());
        Pump([] { return false; }, 500ms);
        reopen = meter.LongestMs();
    }
    {
        TGapMeter meter;
        window.reset();
        Pump([] { return false; }, 500ms);
        quit = meter.LongestMs();
    }
    StopBackgroundWork();
    Report("the upload window reopened while the service holds its checks", reopen);
    Report("the upload window gone (the program quits) while the service holds them", quit);
}

// A folder tree of `files` files, 300 per folder, a few of them videos.
void MakeTree(const fs::path& root, int files) {
    for (int i = 0; i < files; ++i) {
        const fs::path folder = root / ("katalog" + std::to_string(i / 300));
        if (i % 300 == 0)
            fs::create_directories(folder);
        const bool video = i % 3000 == 0;
        test::WriteFile(folder / ("plik" + std::to_string(i) + (video ? ".avi" : ".txt")), {});
    }
}

// A running movie-file search replaced by another folder, then one the program quits during.
void MovieFileSearchOfABigTree(const fs::path& tree, const fs::path& small, int files) {
    auto window = std::make_unique<forms::TMovieFileSearcherFrm>([](const std::string&, int) {});
    qint64 replace = 0, quit = 0;
    window->Szukaj(tree.string(), 0);
    Pump([] { return false; }, 200ms);
    {
        TGapMeter meter;
        window->Szukaj(small.string(), 0);
        Pump([] { return false; }, 300ms);
        replace = meter.LongestMs();
    }
    window->Szukaj(tree.string(), 0);
    Pump([] { return false; }, 200ms);
    {
        TGapMeter meter;
        window.reset();
        Pump([] { return false; }, 300ms);
        quit = meter.LongestMs();
    }
    const std::string replaced =
        "a second folder while a tree of " + std::to_string(files) + " files is searched";
    Report(replaced.c_str(), replace);
    Report("the program quits while that tree is searched", quit);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int files = argc > 1 ? std::atoi(argv[1]) : 300000;
    forms::TApplication app(argc, argv);
    test::TempDir home, videos, upload, tree, small;
    ::setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
    OpenSettingsFiles(home.path());
    TThreadsEndWithMain threads;

    OutcomeForASilentReceiver(videos.path());
    UploadWindowWithASilentService(upload.path());
    std::printf("making a tree of %d files...\n", files);
    MakeTree(tree.path(), files);
    MovieFileSearchOfABigTree(tree.path(), small.path(), files);
    TPoolManager::TerminateSingletonInstances(true);
    StopBackgroundWork();
}
