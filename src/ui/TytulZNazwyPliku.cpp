#include "ui/TytulZNazwyPliku.h"

#include "subtitles/svRegex.h"
#include "ui/WyszukiwanieFilmow.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace subvane {

namespace {

constexpr TRegexOptions kOpcje = preCaseLess | preUnGreedy;

constexpr std::string_view kSerial =
    ".*(s[0-9]{1,2}e[0-9]{1,2})|s[0-9]{1,2}.e[0-9]{1,2}|([0-9]{1,2}x[0-9]{1,2}).*";
constexpr std::string_view kOdcinek =
    "(s[0-9]{1,2}e[0-9]{1,2})|s[0-9]{1,2}.e[0-9]{1,2}|([0-9]{1,2}x[0-9]{1,2})";
constexpr std::string_view kRok = "((19[0-9]{2})|(20[0-2]{1}[0-9]{1}))(([^0-9]|$))";

// Release words dropped from a title, in the order they are dropped (two appear twice).
constexpr std::array<std::string_view, 52> kSlowa = {
    "x264",   "the",      "aac",    "pl",     "360p",    "h264",    "plfan",       "TVRip",   "720p",
    "1080p",  "1080i",    "dvdrip", "dvdscr", "xvid",    "divx",    "imbt",        "cd",      "hdtv",
    "lol",    "osloskop", "eng",    "cam",    "ffndvd",  "hdtvrip", "ts",          "hdrip",   "brip",
    "bbrip",  "bdrip",    "topaz",  "avi",    "rmvb",    "mp4",     "bluray",      "mkv",     "dsrip",
    "webrip", "3gp",      "hdtv",   "ws",     "dsr",     "bdrip",   "torrent",     "osiolek", "hq",
    "norar",  "www",      "mp3",    "ac3",    "klaxxon", "dvd",     "sharereactor"};

// A compiled pattern holds its own match data, so each thread keeps its own copies.
const TRegex& Wzorzec(std::string_view pattern) {
    thread_local std::vector<std::pair<std::string, std::unique_ptr<TRegex>>> compiled;
    for (const auto& [text, regex] : compiled)
        if (text == pattern)
            return *regex;
    compiled.emplace_back(std::string(pattern), std::make_unique<TRegex>(pattern, kOpcje, false));
    return *compiled.back().second;
}

std::string Zamien(std::string_view subject, const TRegex& regex, std::string_view replacement) {
    std::string out;
    std::size_t copied = 0;
    regex.ForEachMatch(subject, [&](const TRegex::TMatch& match) {
        out.append(subject.substr(copied, match.Begin(0) - copied)).append(replacement);
        copied = match.End(0);
    });
    out.append(subject.substr(copied));
    return out;
}

std::string Zamien(std::string_view subject, std::string_view pattern, std::string_view replacement) {
    return Zamien(subject, Wzorzec(pattern), replacement);
}

std::string ZamienTekst(std::string_view subject, std::string_view what, std::string_view replacement) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = subject.find(what, from)) != std::string_view::npos; from = at + what.size())
        out.append(subject.substr(from, at - from)).append(replacement);
    out.append(subject.substr(from));
    return out;
}

// The first match of the year pattern: its first group (any year) and its third (2000-2029 only).
struct TRokWNazwie {
    std::string rok;
    std::string rok2000;
};

TRokWNazwie PierwszyRok(std::string_view text) {
    TRokWNazwie found;
    bool first = true;
    Wzorzec(kRok).ForEachMatch(text, [&](const TRegex::TMatch& match) {
        if (!first)
            return;
        first = false;
        found.rok = match.Group(1);
        found.rok2000 = match.Group(3);
    });
    return found;
}

} // namespace

bool NazwaSerialu(std::string_view fileName) {
    return Wzorzec(kSerial).Matches(fileName);
}

std::string RokZNazwyPliku(std::string_view fileName) {
    return PierwszyRok(fileName).rok;
}

std::string tytul_z_nazwy_pliku(std::string_view fileName) {
    std::string tytul = Zamien(fileName, "\\..{1,4}$", "");
    tytul = Zamien(tytul, kOdcinek, "");
    if (std::string rok = PierwszyRok(tytul).rok2000; rok.size() == 4)
        tytul = ZamienTekst(tytul, rok, "");
    for (std::string_view pattern : {"[.,_-]", "\\(", "\\)", "\\[.*\\]"})
        tytul = Zamien(tytul, pattern, " ");
    for (std::string_view slowo : kSlowa)
        tytul = Zamien(tytul, "( |^)" + std::string(slowo) + "( |$)", " ");
    while (tytul.find("  ") != std::string::npos)
        tytul = ZamienTekst(tytul, "  ", " ");
    return Przytnij(tytul);
}

} // namespace subvane
