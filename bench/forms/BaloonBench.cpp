// The result balloon under the offscreen platform: loading the skin "primary" (every picture and the
// three outlines), rendering one result, and the memory of paging back and forth through 1,000
// results.
#include "platform/Desktop.h"
#include "settings/Settings.h"
#include "support/TempDir.h"
#include "ui/forms/BaloonFrm.h"
#include "ui/forms/Skin.h"

#include <QApplication>
#include <QMenu>
#include <benchmark/benchmark.h>

#include <fstream>
#include <unistd.h>

namespace {

using namespace subvane;
using namespace subvane::forms;
namespace fs = std::filesystem;

struct Host : TBaloonHost {
    void PokazOpisPoHashu(const std::string&, const std::string&) override {}
    void PobierzNapisyUpuszczone(const std::string&) override {}
    QMenu* MenuZasobnika() override { return nullptr; }
    void ZakonczProgram() override {}
    void PrzypiszFilm(TWynikPoszukiwan&) override {}
    void ZglosBledneSkojarzenie(TWynikPoszukiwan&) override {}
    void ZglosZleNapisy(TWynikPoszukiwan&) override {}
};

long ResidentKilobytes() {
    long size = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// A found result for the sample video with MicroDVD subtitles and a movie with a cover and votes.
std::shared_ptr<TWynikPoszukiwan> Wynik(const test::TempDir& dir) {
    auto w = std::make_shared<TWynikPoszukiwan>();
    w->pobrano_napisy = true;
    w->Lang = "PL";
    w->video_file = std::make_shared<TMediaInfo>(SUBVANE_FIXTURES "/sample.avi");
    w->video_file->HashSubvane();
    w->napisy = std::make_shared<TNapisy>(23.976);
    w->napisy->LoadFromFile(SUBVANE_FIXTURES "/subtitles/sample-mdvd.txt");
    w->napisy->wulgarnosc();
    w->plik_napisow = w->napisy->SaveToFile((dir / "film").string(), false).string();
    w->film = std::make_shared<TsvMovie>();
    w->film->wczytano = true;
    w->film->film_tytul = "Film";
    w->film->film_ocena = 20;
    w->film->film_glosy = 3;
    std::ifstream cover(SUBVANE_SAMPLE_CATALOGUE "/movies/m1001/cover.jpg", std::ios::binary);
    w->film->Okladka.LoadFromBytes(std::string(std::istreambuf_iterator<char>(cover), {}));
    return w;
}

void BM_LoadSkinPrimary(benchmark::State& state) {
    for (auto _ : state) {
        TSkin skin;
        skin.LoadSkin("primary");
        benchmark::DoNotOptimize(skin.region1());
    }
}
BENCHMARK(BM_LoadSkinPrimary)->Unit(benchmark::kMillisecond);

void BM_RenderResult(benchmark::State& state) {
    test::TempDir dir;
    OpenSettingsFiles(dir.path());
    Host host;
    TDesktop desktop;
    TBaloonFrm baloon(host, desktop);
    baloon.DodajWynik(Wynik(dir), nullptr);
    for (auto _ : state)
        baloon.WyswietlWynik();
}
BENCHMARK(BM_RenderResult)->Unit(benchmark::kMillisecond);

// Resident memory after adding 1,000 results, and what paging twice through all of them in each
// direction adds to it.
void BM_Paging1000Results(benchmark::State& state) {
    test::TempDir dir;
    OpenSettingsFiles(dir.path());
    Host host;
    TDesktop desktop;
    TBaloonFrm baloon(host, desktop);
    const auto first = Wynik(dir);
    for (int i = 0; i < 1000; ++i) {
        auto w = std::make_shared<TWynikPoszukiwan>(*first); // its own record, the download's objects shared
        baloon.DodajWynik(w, nullptr);
    }
    QApplication::processEvents();
    const long before = ResidentKilobytes();
    for (auto _ : state) {
        for (int i = 0; i < 2000; ++i)
            baloon.przewin_dalej();
        for (int i = 0; i < 2000; ++i)
            baloon.przewin_wstecz();
        QApplication::processEvents();
    }
    state.counters["rss_kb_after_adding"] = static_cast<double>(before);
    state.counters["rss_kb_added_by_paging"] = static_cast<double>(ResidentKilobytes() - before);
}
BENCHMARK(BM_Paging1000Results)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform says at every rendering that it keeps no window outline: not measured.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
