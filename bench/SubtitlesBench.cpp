// Throughput of every subtitle reader and writer on the 20,000-cue fixtures (about 1.7 MB of SubRip),
// and a round trip of the fixture through every format, checked before the timings. Rates are of wall
// time. Readers: bytes read; writers: bytes written (from the SubRip fixture).
#include "SubtitleFixtures.h"
#include "settings/Settings.h"
#include "subtitles/svNapisy.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <unistd.h>

namespace {

using namespace subvane;
using namespace subvane::bench;

constexpr int kCues = 20000;
constexpr double kFps = 23.976;

const std::vector<TCue>& Cues() {
    static const auto cues = MakeCues(kCues);
    return cues;
}

const std::map<std::string, std::string>& Fixtures() {
    static const std::map<std::string, std::string> fixtures = [] {
        std::string srt = AsSrt(Cues());
        return std::map<std::string, std::string>{{"srt-utf8", srt},
                                                  {"srt-cp1250", ToWindows1250(srt)},
                                                  {"mdvd", AsMicroDvd(Cues(), kFps)},
                                                  {"mpl2", AsMpl2(Cues())},
                                                  {"tmplayer", AsTmPlayer(Cues())}};
    }();
    return fixtures;
}

void BM_Read(benchmark::State& state, const std::string& name) {
    const std::string& bytes = Fixtures().at(name);
    for (auto _ : state) {
        TNapisy napisy(kFps);
        napisy.LoadFromBytes(bytes);
        benchmark::DoNotOptimize(napisy.UNP().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_Write(benchmark::State& state, TTypNapisow typ, TKodowanieNapisow encoding) {
    TNapisy napisy(kFps);
    napisy.LoadFromBytes(Fixtures().at("srt-utf8"));
    napisy.KodowanieNapisow = encoding;
    std::size_t size = 0;
    for (auto _ : state) {
        std::string bytes = napisy.Zakoduj(typ);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// The whole in-process job of `subvane convert big.srt --format srt`: parse, generate, encode.
void BM_SrtParseAndWrite(benchmark::State& state) {
    const std::string& bytes = Fixtures().at("srt-utf8");
    for (auto _ : state) {
        TNapisy napisy(kFps);
        napisy.LoadFromBytes(bytes);
        napisy.KodowanieNapisow = TKodowanieNapisow::UTF8;
        benchmark::DoNotOptimize(napisy.Zakoduj(tnSRT).data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// A cue's text as the format reads it back: the italic cues (every line in <i>) said the format's way.
std::string AsRead(const TCue& cue, TTypNapisow typ) {
    const bool italic = cue.lines.front().starts_with("<i>");
    std::string text = italic && typ == tnMDVD ? (cue.lines.size() > 1 ? "{Y:i}" : "{y:i}") : "";
    for (std::size_t l = 0; l < cue.lines.size(); ++l) {
        std::string line = cue.lines[l];
        if (italic && typ != tnSRT)
            line = (typ == tnMPL2 ? "/" : "") + line.substr(3, line.size() - 7);
        text.append(l ? (typ == tnSRT ? "\r\n" : "|") : "").append(line);
    }
    return text;
}

// Every cue survives big.srt -> format -> parse, each time within the format's resolution.
bool RoundTripKeepsEveryCue() {
    struct Case {
        TTypNapisow typ;
        int startTolerance, endTolerance; // ms; -1: the end is not written
    };
    const Case cases[] = {{tnSRT, 0, 0}, {tnMDVD, 42, 42}, {tnMPL2, 100, 100}, {tnTMPLAYER, 1000, -1}};
    TNapisy source(kFps);
    source.LoadFromBytes(Fixtures().at("srt-utf8"));
    source.KodowanieNapisow = TKodowanieNapisow::UTF8;
    bool ok = true;
    for (const auto& c : cases) {
        TNapisy back(kFps);
        back.LoadFromBytes(source.Zakoduj(c.typ));
        const auto& units = back.UNP();
        // The first parse appended the service's closing footer; the second finds it and adds none.
        if (back.TypNapisow() != c.typ || units.size() != Cues().size() + 1) {
            std::cerr << "round trip " << NazwaFormatu(c.typ) << ": " << units.size() << " units\n";
            ok = false;
            continue;
        }
        for (std::size_t i = 0; i < Cues().size(); ++i) {
            const TCue& cue = Cues()[i];
            const std::string text = AsRead(cue, c.typ);
            bool good = std::abs(units[i].Pocz - cue.start) <= c.startTolerance && units[i].Napis == text &&
                        (c.endTolerance < 0 || std::abs(units[i].Konc - cue.end) <= c.endTolerance);
            if (!good) {
                std::cerr << "round trip " << NazwaFormatu(c.typ) << ": cue " << i + 1 << " differs\n";
                ok = false;
                break;
            }
        }
        std::cerr << "round trip through " << NazwaFormatu(c.typ) << ": "
                  << (ok ? "every cue kept" : "FAILED") << '\n';
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    char folder[] = "/tmp/subvane-bench-XXXXXX";
    if (!::mkdtemp(folder))
        return 2;
    OpenSettingsFiles(folder); // the defaults, whatever the user's settings say
    std::cerr << "fixture: " << Fixtures().at("srt-utf8").size() << " B of SubRip, " << kCues << " cues\n";
    if (!RoundTripKeepsEveryCue())
        return 1;
    for (const auto& [name, bytes] : Fixtures())
        benchmark::RegisterBenchmark(("BM_Read/" + name).c_str(), BM_Read, name)->UseRealTime();
    const std::pair<const char*, TTypNapisow> formats[] = {
        {"srt", tnSRT}, {"mdvd", tnMDVD}, {"mpl2", tnMPL2}, {"tmplayer", tnTMPLAYER}};
    for (const auto& [name, typ] : formats)
        benchmark::RegisterBenchmark((std::string("BM_Write/") + name + "/utf8").c_str(), BM_Write, typ,
                                     TKodowanieNapisow::UTF8)
            ->UseRealTime();
    const std::pair<const char*, TKodowanieNapisow> encodings[] = {{"ansi", TKodowanieNapisow::ANSI},
                                                                   {"utf16le", TKodowanieNapisow::UTF16LE},
                                                                   {"utf16be", TKodowanieNapisow::UTF16BE},
                                                                   {"utf7", TKodowanieNapisow::UTF7},
                                                                   {"ascii", TKodowanieNapisow::ASCII}};
    for (const auto& [name, encoding] : encodings)
        benchmark::RegisterBenchmark((std::string("BM_Write/srt/") + name).c_str(), BM_Write, tnSRT, encoding)
            ->UseRealTime();
    // Wall time: a large file is hashed on a second thread while it is parsed.
    benchmark::RegisterBenchmark("BM_SrtParseAndWrite", BM_SrtParseAndWrite)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
