// subvane watch: the watched folders and the queue's retries in the foreground, until SIGINT or
// SIGTERM.
#include "app/AppSettings.h"
#include "app/WatchService.h"
#include "cli/Commands.h"
#include "cli/Printable.h"
#include "cli/TerminalUi.h"
#include "platform/FileDescriptor.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"
#include "settings/Settings.h"
#include "subtitles/MediaInfo.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace subvane::cli {
namespace {

// SIGINT and SIGTERM arrive as a readable descriptor. They are blocked before any thread starts
// here, so that every thread of the command inherits the block and none of them is ended by them.
TFileDescriptor SignalsAsDescriptor() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return {::signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK), "signalfd"};
}

// Work handed to the main thread makes the descriptor readable.
class TMainThreadWake {
public:
    TMainThreadWake() {
        MainThread::SetWakeHook([fd = fd_.get()] {
            const std::uint64_t one = 1;
            (void)!::write(fd, &one, sizeof one);
        });
    }
    ~TMainThreadWake() { MainThread::SetWakeHook({}); }
    int Fd() const { return fd_.get(); }
    void Clear() const {
        std::uint64_t count;
        (void)!::read(fd_.get(), &count, sizeof count);
    }

private:
    TFileDescriptor fd_{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK), "eventfd"};
};

int MillisecondsUntil(TWatchService::TClock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TWatchService::TClock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT_MAX));
}

// The folders of this run: those given (in the language given, else the setting jezyk), or those
// kept in the settings (each in its own language, unless one was given).
std::vector<TObserwowanyKatalog> Folders(const std::vector<std::string>& dirs, int lang) {
    if (dirs.empty()) {
        auto kept = ObserwowaneKatalogi();
        if (lang >= 0)
            for (auto& folder : kept)
                folder.jezyk = lang;
        return kept;
    }
    std::vector<TObserwowanyKatalog> folders;
    const int language = lang >= 0 ? lang : Setting(ustawienia::jezyk) == 1 ? 1 : 0;
    for (const auto& dir : dirs) {
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec))
            throw std::runtime_error("To nie jest katalog: " + dir);
        folders.push_back({AbsolutePath(dir), language});
    }
    return folders;
}

} // namespace

int Watch(const Args& args) {
    std::vector<std::string> dirs;
    int lang = -1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--lang") {
            if (i + 1 >= args.size() || (args[i + 1] != "pl" && args[i + 1] != "eng"))
                throw UsageError{"--lang przyjmuje pl albo eng"};
            lang = args[++i] == "eng" ? 1 : 0;
        } else if (args[i].starts_with("--")) {
            throw UsageError{"nieznana opcja " + args[i]};
        } else {
            dirs.push_back(args[i]);
        }
    }
    const std::vector<TObserwowanyKatalog> folders = Folders(dirs, lang);
    if (!TMediaInfo::LibraryAvailable())
        throw std::runtime_error("Nie można załadować biblioteki libmediainfo.so.0 (pakiet libmediainfo0v5); "
                                 "bez niej nie da się odczytać pliku filmowego.");

    const TFileDescriptor signals = SignalsAsDescriptor();
    const TMainThreadWake wake;
    TTerminalUi ui({}, false);
    const tSubNotifyMode notify{NotifyByTrayBalloon, 0, true}; // nobody waits for these downloads
    TPobieranieNapisow flow(ui);
    ui.SetFlow(flow, notify);
    TWatchService service(folders,
                          {[&](const std::string& video, int language) {
                               if (!flow.Pobierane(video, language))
                                   flow.PobierzNapisy(video, language, notify, DlFromFile);
                           },
                           [](const std::string& message) { std::cerr << Printable(message) << '\n'; }});
    if (!service.Running()) {
        std::cerr << kInnyProcesObserwuje << '\n';
        return 1;
    }
    if (folders.empty())
        std::cerr << "Brak obserwowanych katalogów (ustawienia obserwowane/katalogN): ponawiana jest tylko "
                     "kolejka\n";

    for (;;) {
        MainThread::CheckSynchronize(0);
        service.Process();
        pollfd fds[] = {{signals.get(), POLLIN, 0}, {wake.Fd(), POLLIN, 0}, {service.Fd(), POLLIN, 0}};
        const int timeout = MainThread::PendingCount() > 0 ? 0 : MillisecondsUntil(service.NextDeadline());
        if (::poll(fds, std::size(fds), timeout) < 0 && errno != EINTR)
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        if (fds[0].revents & POLLIN)
            break;
        if (fds[1].revents & POLLIN)
            wake.Clear();
    }
    // Downloads not finished are dropped: nothing is written for them. The pool ends with the flow.
    flow.AnulujWszystkie();
    return 0;
}

} // namespace subvane::cli
