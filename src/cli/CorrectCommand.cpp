// subvane correct: sends improved subtitles for a video with the stored login, as the desktop program's
// corrections window does.
#include "app/Poprawka.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/Printable.h"
#include "service/Konto.h"

#include <iostream>

namespace subvane::cli {

int Correct(const Args& args) {
    TPoprawka poprawka;
    bool comment = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--comment") {
            if (++i == args.size())
                throw UsageError{"--comment wymaga opisu poprawek"};
            poprawka.opis = args[i];
            comment = true;
        } else if (poprawka.film.empty()) {
            poprawka.film = args[i];
        } else if (poprawka.napisy.empty()) {
            poprawka.napisy = args[i];
        } else {
            throw UsageError{"nieznany argument \"" + args[i] + "\""};
        }
    }
    if (poprawka.napisy.empty() || !comment)
        throw UsageError{"podaj film, napisy i --comment"};
    if (std::string problem = SprawdzPoprawke(poprawka); !problem.empty()) {
        std::cerr << "subvane correct: " << Plain(problem) << '\n';
        return 2;
    }
    if (!UstawionyLogin_i_Haslo()) {
        std::cerr
            << "subvane correct: poprawki wysyłają zalogowani użytkownicy; zaloguj się (subvane login)\n";
        return 2;
    }
    std::unique_ptr<TWysylkaPoprawki> wysylka = PrzygotujPoprawke(poprawka);
    if (!wysylka) {
        std::cerr << "subvane correct: " << kFormatNierozpoznany << '\n';
        return 2;
    }
    bool answered = false;
    try {
        answered = wysylka->api.Execute();
    } catch (const std::exception&) {
        answered = false; // an answer the program cannot read is no answer
    }
    TWynikPoprawki wynik = WynikPoprawki(answered, wysylka->api);
    switch (wynik.rodzaj) {
    case TWynikPoprawki::Wyslana:
        std::cout << wynik.tekst << '\n';
        return 0;
    case TWynikPoprawki::Odrzucona:
        std::cerr << "subvane correct: serwis nie przyjął poprawki: " << Printable(wynik.tekst) << '\n';
        return 1;
    case TWynikPoprawki::Blad:
        break;
    }
    std::cerr << "subvane correct: " << wynik.tekst;
    if (!wysylka->api.LastAttemptError.empty())
        std::cerr << " (" << Printable(wysylka->api.LastAttemptError) << ")";
    else if (!wysylka->api.ResponseError.empty())
        std::cerr << " (" << Printable(wysylka->api.ResponseError) << ")";
    std::cerr << '\n';
    return 2;
}

} // namespace subvane::cli
