// subvane search: the service's movie catalogue from a terminal, one match per line, fields separated
// by tabs. With --file the title, year and kind are guessed from a video's file name as the movie
// search window guesses them.
#include "cli/Commands.h"
#include "cli/Facts.h"
#include "cli/Json.h"
#include "ui/TytulZNazwyPliku.h"
#include "ui/WyszukiwanieFilmow.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>

namespace subvane::cli {

namespace {

// A field on one line of tab-separated output: tabs and line breaks become spaces.
std::string Field(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

std::string Number(double value) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : "0";
}

bool Digits(const std::string& text) {
    return text.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

int Search(const Args& args) {
    std::string tytul, rok, plik, rodzaj;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--year" || a == "--kind" || a == "--file") {
            if (i + 1 >= args.size())
                throw UsageError{"brak wartości po " + a};
            (a == "--year" ? rok : a == "--kind" ? rodzaj : plik) = args[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError{"nieznana opcja " + a};
        } else {
            if (!tytul.empty())
                tytul += ' ';
            tytul += a;
        }
    }
    if (!rok.empty() && !Digits(rok))
        throw UsageError{"--year przyjmuje rok, a nie \"" + rok + "\""};
    if (!rodzaj.empty() && rodzaj != "0" && rodzaj != "1" && rodzaj != "2")
        throw UsageError{"--kind przyjmuje 0 (filmy i seriale), 1 (seriale) albo 2 (filmy)"};
    if (!plik.empty() && !tytul.empty())
        throw UsageError{"podaj tytuł albo --file, nie oba"};

    if (!plik.empty()) {
        const std::string nazwa = std::filesystem::path(plik).filename().string();
        tytul = tytul_z_nazwy_pliku(nazwa);
        if (rok.empty())
            rok = RokZNazwyPliku(nazwa);
        if (rodzaj.empty())
            rodzaj = std::to_string(NazwaSerialu(nazwa) ? rfSerial : rfWszystko);
        TFacts guess(false);
        guess.Text("tytul", tytul);
        guess.Number("rok", rok);
        guess.Number("rodzaj", rodzaj);
        guess.Print(std::cout);
    }
    if (tytul.empty())
        throw UsageError{plik.empty() ? "podaj tytuł" : "z nazwy pliku nie wynika żaden tytuł"};

    std::vector<TFilmItem> wyniki;
    const std::string blad = WyszukajFilmy(tytul, rok, rodzaj.empty() ? 0 : std::stoi(rodzaj),
                                           ZwyklePobieranie(kMaxOdpowiedzWyszukiwania), wyniki);
    if (!blad.empty()) {
        std::cerr << "subvane search: " << blad << "; sprawdź połączenie i ustawienie serwer/adres_api\n";
        return 2;
    }
    for (const TFilmItem& f : wyniki) {
        const int kind = f.serial ? rfSerial : rfFilm;
        if (JsonOutput())
            PrintRecord(std::cout, {{"id", f.Id},
                                    {"kind", kind},
                                    {"title", f.Tytul_pl},
                                    {"original_title", f.tytul_org},
                                    {"year", NumberOrText(f.rok)},
                                    {"genre", f.gatunek},
                                    {"country", f.kraj},
                                    {"rating", f.ocena}});
        else
            std::cout << Field(f.Id) << '\t' << kind << '\t' << Field(f.Tytul_pl) << '\t'
                      << Field(f.tytul_org) << '\t' << Field(f.rok) << '\t' << Field(f.gatunek) << '\t'
                      << Field(f.kraj) << '\t' << Number(f.ocena) << '\n';
    }
    return wyniki.empty() ? 1 : 0;
}

} // namespace subvane::cli
