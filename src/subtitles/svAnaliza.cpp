// Language, vulgarity and author of a subtitle document, each computed once.
#include "platform/Paths.h"
#include "platform/ReadFile.h"
#include "settings/Settings.h"
#include "subtitles/svNapisy.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace subvane {

using namespace napisy_detail;

namespace {

// Lower-cased texts of the units from the second to the last.
std::vector<std::string> TekstyOdDrugiej(const std::vector<TUNP>& units) {
    std::vector<std::string> texts;
    for (std::size_t i = 1; i < units.size(); ++i)
        texts.push_back(LowerCase(units[i].Napis));
    return texts;
}

// The word list as text: a byte-order mark decides, without one the ANSI code page.
std::string CzytajListe(const std::filesystem::path& path) {
    const std::string bytes = ReadFileBounded(path, kMaksRozmiarNapisow);
    if (bytes.starts_with(kBomUtf8) || bytes.starts_with(kBomUtf16LE) || bytes.starts_with(kBomUtf16BE))
        return DecodeText(bytes, "UTF-8");
    return AnsiToUtf8(bytes, AnsiCodePage());
}

// True when a list entry behaves inside a longer text exactly as in one unit wherever it matches in
// one unit: no groups or lookarounds, and no escapes beyond the plain classes (no \A, \z, \G ...).
// Only such entries may be searched for over all units at once.
bool ZwyklyFragment(std::string_view entry) {
    for (std::size_t i = 0; i < entry.size(); ++i) {
        char c = entry[i];
        if (c == '(' || c == ')')
            return false;
        if (c != '\\')
            continue;
        if (i + 1 >= entry.size())
            return false;
        char next = entry[++i];
        if (std::isalnum(static_cast<unsigned char>(next)) && !std::strchr("dDwWsShHvVbB", next))
            return false;
    }
    return true;
}

// The author by the plain walk: unit by unit, entry by entry, the first entry that matches.
std::string SzukajPoKolei(const std::vector<std::string>& units, const std::vector<std::string>& lista) {
    std::vector<std::unique_ptr<TRegex>> wzorce;
    for (const auto& entry : lista)
        wzorce.push_back(
            std::make_unique<TRegex>("\\b(" + entry + ")\\b", preCaseLess | preMultiLine, false));
    for (const auto& text : units)
        for (std::size_t k = 0; k < lista.size(); ++k)
            if (wzorce[k]->Matches(text))
                return lista[k];
    return {};
}

} // namespace

const std::string& TNapisy::jezyk() {
    if (jezyk_obliczony)
        return Fjezyk;
    const std::size_t n = FUNP.size();
    // Units joined by line feeds: none of the patterns can match across one, and "\b" sees a line
    // feed as it sees the end of a unit, so the counts are the sums over the units.
    std::string joined;
    for (const auto& text : TekstyOdDrugiej(FUNP))
        joined.append(text).push_back('\n');
    std::size_t P = TRegex("[ąćęłóżźśń]", 0).CountMatches(joined);
    std::size_t E = 0;
    for (const char* word : {"you", "they", "the", "she", "he", "is", "are", "your", "must"})
        E += TRegex(std::string("\\b(") + word + ")\\b", 0).CountMatches(joined);
    const std::int64_t T = RoundHalfEven(static_cast<double>(n) * 4 / 10);
    if (P > n)
        Fjezyk = "polski";
    else if (static_cast<std::int64_t>(E) > T)
        Fjezyk = "angielski";
    else
        Fjezyk = "nieznany";
    jezyk_obliczony = true;
    return Fjezyk;
}

std::string TNapisy::jezykKrotki() {
    const std::string& j = jezyk();
    return j == "polski" ? "PL" : j == "angielski" ? "ENG" : "";
}

int TNapisy::wulgarnosc() {
    if (wulgarnosc_obliczona)
        return Fwulgarnosc;
    const std::filesystem::path plik =
        PlikWulgaryzmow.empty() ? ProgramDataFolder() / "wulgaryzmy.txt" : PlikWulgaryzmow;
    const std::string lista = CzytajListe(plik);
    // The words end in Polish letters ("dupę", "srać"): the word boundary must take them for letters.
    std::vector<std::unique_ptr<TRegex>> wzorce;
    for (std::string_view line : SplitLines(lista))
        wzorce.push_back(std::make_unique<TRegex>("\\b(" + std::string(line) + ")\\b", preUcp));

    const std::size_t n = FUNP.size();
    int S = 0;
    if (n > 0) {
        const std::string subject = LowerCase(FOrginal);
        std::size_t V = 0;
        for (const auto& wzorzec : wzorce)
            V += wzorzec->CountMatches(subject);
        double score =
            static_cast<double>(RoundHalfEven(static_cast<double>(V) / static_cast<double>(n) * 4000));
        S = score > 100 ? 100 : static_cast<int>(score);
        if (V == 1)
            S = std::max(S, 5);
        else if (V == 2)
            S = std::max(S, 10);
        else if (V == 3)
            S = std::max(S, 15);
    }
    Fwulgarnosc = S;
    wulgarnosc_obliczona = true;
    return Fwulgarnosc;
}

const std::string& TNapisy::autor() {
    if (AutorZnaleziony)
        return FAutor;
    const std::vector<std::string>& lista = ListaTlumaczy();
    const std::vector<std::string> units = TekstyOdDrugiej(FUNP);
    std::string found;
    if (!units.empty() && !lista.empty() && std::all_of(lista.begin(), lista.end(), ZwyklyFragment)) {
        // One pass over all units finds the first unit any entry matches in (an entry that matches
        // in a unit matches at the same place in the joined text); the plain walk then runs over
        // that unit only. When the pass stops somewhere no entry matches on its own, the walk runs
        // over everything.
        std::string joined;
        std::vector<std::size_t> ends;
        for (const auto& text : units) {
            joined.append(text);
            ends.push_back(joined.size());
            joined.push_back('\n');
        }
        std::string alternatives;
        for (const auto& entry : lista)
            alternatives.append(alternatives.empty() ? "(?:" : "|(?:").append(entry).append(")");
        TRegex any("\\b(?:" + alternatives + ")\\b", preCaseLess | preMultiLine);
        const std::size_t at = any.Find(joined);
        if (at != std::string::npos) {
            std::size_t unit =
                static_cast<std::size_t>(std::lower_bound(ends.begin(), ends.end(), at) - ends.begin());
            found = SzukajPoKolei({units[std::min(unit, units.size() - 1)]}, lista);
            if (found.empty())
                found = SzukajPoKolei(units, lista);
        }
    } else if (!units.empty()) {
        found = SzukajPoKolei(units, lista);
    }
    FAutor = std::move(found);
    AutorZnaleziony = true;
    return FAutor;
}

void TNapisy::SetAutor(const std::string& value) {
    FAutor = value;
    AutorZnaleziony = true;
}

} // namespace subvane
