// The integration check (`subvane integration`, napisy's start-up check) on this machine's MIME
// database with a player and the file-manager actions, then with the largest hostile files the check
// still reads: a desktop entry of 256 KiB of distinct groups and repeated keys in the user's
// applications, and a MIME subclasses file of 1 MiB (a chain of types and a type with thousands of
// parents). A 1 MiB desktop entry, which used to take 20 s and more, is passed over unread.
#include "app/CheckRegistry.h"
#include "platform/KeyFile.h"
#include "platform/MimeDatabase.h"
#include "support/FakeDesktop.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace subvane {
namespace {

using test::TFakeDesktop;

enum TCase { Plain, HostileDesktopEntry, HostileSubclasses };

void Fill(TFakeDesktop& desktop, TCase what) {
    std::filesystem::create_directories(desktop.systemData);
    std::filesystem::create_directory_symlink("/usr/share/mime", desktop.systemData / "mime");
    TFakeDesktop::Write(desktop.systemData / "applications/vlc.desktop",
                        "[Desktop Entry]\nType=Application\nName=VLC\nExec=vlc %U\n"
                        "MimeType=video/x-msvideo;video/mp4;video/x-matroska;video/webm;video/mpeg;\n");
    TFakeDesktop::Write(desktop.systemData / "nemo/actions/napisy.nemo_action",
                        "[Nemo Action]\nExec=napisy %F -pobierz\nExtensions=avi;mkv;mp4;\n");
    if (what == HostileDesktopEntry) {
        std::string entry = "[Desktop Entry]\nType=Application\nExec=x\nMimeType=";
        for (int i = 0; entry.size() < kMaxKeyFileSize / 4; ++i)
            entry += "video/t" + std::to_string(i) + ";";
        entry += "\n";
        for (int i = 0; entry.size() < kMaxKeyFileSize - 64; ++i)
            entry += "[G" + std::to_string(i) + "]\nK=" + std::to_string(i) + "\nK=again\n";
        TFakeDesktop::Write(desktop.userData / "applications/hostile.desktop", entry);
        TFakeDesktop::Write(desktop.userData / "applications/huge.desktop",
                            entry + std::string((std::size_t{1} << 20) - entry.size(), '#'));
    }
    if (what == HostileSubclasses) {
        std::string subclasses;
        for (int i = 0; subclasses.size() < kMaxMimeFileSize - 64; ++i)
            subclasses += "video/x-msvideo t" + std::to_string(i) + "\nt" + std::to_string(i) + " t" +
                          std::to_string(i + 1) + "\n";
        TFakeDesktop::Write(desktop.userData / "mime/subclasses", subclasses);
    }
}

void BM_IntegrationCheck(benchmark::State& state) {
    TFakeDesktop desktop;
    Fill(desktop, static_cast<TCase>(state.range(0)));
    const TXdgDirs dirs = desktop.Dirs();
    std::vector<TListRow> rows;
    for (auto _ : state) {
        TSkippedFiles skipped;
        benchmark::DoNotOptimize(IsMenuOK(rows, dirs, &skipped));
    }
    state.SetLabel(state.range(0) == Plain                 ? "this machine's MIME database, a player"
                   : state.range(0) == HostileDesktopEntry ? "+ a 256 KiB and a 1 MiB (unread) hostile entry"
                                                           : "+ 1 MiB of hostile subclasses");
}
BENCHMARK(BM_IntegrationCheck)
    ->Arg(Plain)
    ->Arg(HostileDesktopEntry)
    ->Arg(HostileSubclasses)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace subvane

BENCHMARK_MAIN();
