// Parse, write in every format and encoding, parse again. Every format keeps the number of units
// whenever every unit can be written in it: times from 0 to under 100 hours, no line break of another
// kind inside a text, and no SubRip timing line inside a text (where it would start a cue) nor a line
// that starts as another format's unit.
#include "settings/Settings.h"
#include "subtitles/svNapisy.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace {

using namespace subvane;

// Digits from `at` in `line`: where they end (`at` when there are none).
std::size_t Digits(std::string_view line, std::size_t at, std::size_t most = std::string_view::npos) {
    std::size_t end = at;
    while (end < line.size() && end - at < most && line[end] >= '0' && line[end] <= '9')
        ++end;
    return end;
}

// A line that starts as a unit of MicroDVD ("{1}{"), MPL2 ("[1][") or TMPlayer ("1:2:3:"): inside a text
// it counts for that format when the file is recognised again, so a file of few units may be taken
// for that format.
bool StartsLikeAUnit(std::string_view line) {
    for (auto [open, close] : {std::pair('{', '}'), std::pair('[', ']')}) {
        if (line.empty() || line[0] != open)
            continue;
        std::size_t end = Digits(line, 1);
        if (end > 1 && end + 1 < line.size() && line[end] == close && line[end + 1] == open)
            return true;
    }
    std::size_t at = 0;
    for (int part = 0; part < 3; ++part) {
        std::size_t end = Digits(line, at, 2);
        if (end == at || end >= line.size() ||
            (part < 2 ? line[end] != ':' : !std::strchr(":;= ", line[end])))
            return false;
        at = end + 1;
    }
    return true;
}

bool Zapisywalne(const TNapisy& napisy) {
    const auto& units = napisy.UNP();
    if (units.empty() || napisy.TypNapisow() == tnUnknown)
        return false;
    for (const auto& u : units) {
        if (u.Pocz < 0 || u.Konc < 0 || u.Pocz >= 360'000'000 || u.Konc >= 360'000'000)
            return false;
        for (std::string_view other : {"\v", "\f", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9", "-->"})
            if (u.Napis.find(other) != std::string::npos)
                return false;
        for (std::size_t start = 0; start <= u.Napis.size();) {
            std::size_t end = u.Napis.find_first_of("|\r\n", start);
            if (end == std::string::npos)
                end = u.Napis.size();
            if (StartsLikeAUnit(std::string_view(u.Napis).substr(start, end - start)))
                return false;
            start = end + 1;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool settings = [] {
        char folder[] = "/tmp/subvane-fuzz-XXXXXX";
        OpenSettingsFiles(::mkdtemp(folder));
        return true;
    }();
    (void)settings;
    if (size == 0)
        return 0;
    const double fps = data[0] % 3 == 0 ? 0 : data[0] % 3 == 1 ? 25 : 23.976;
    TNapisy napisy(fps);
    std::string komunikat;
    napisy.PokazKomunikat = [&](const std::string& m) { komunikat = m; };
    napisy.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));

    for (int k = 0; k <= 5; ++k) { // every encoding once
        napisy.KodowanieNapisow = static_cast<TKodowanieNapisow>(k);
        (void)napisy.Zakoduj(static_cast<TTypNapisow>(k % 5));
    }
    napisy.KodowanieNapisow = TKodowanieNapisow::UTF8;
    const bool zapisywalne = Zapisywalne(napisy);
    for (TTypNapisow typ : {tnMDVD, tnMPL2, tnSRT, tnTMPLAYER}) {
        komunikat.clear();
        std::string bytes = napisy.Zakoduj(typ);
        if (typ == tnMDVD && fps == 0 && !napisy.UNP().empty() && komunikat != "FPS=0")
            std::abort(); // MicroDVD at frame rate 0 is reported
        TNapisy back(fps);
        back.LoadFromBytes(bytes);
        if (zapisywalne && !(typ == tnMDVD && fps == 0)) {
            if (back.TypNapisow() != typ || back.UNP().size() != napisy.UNP().size())
                std::abort();
        }
    }
    return 0;
}
