// subvane report-subs: the bad-subtitles report of the desktop program's report window, from a
// terminal. The service is asked for the video's subtitles first (nothing is saved) to fill the
// report's facts, then the answers are checked and the report is sent with the stored login.
#include "cli/Commands.h"
#include "cli/Output.h"
#include "service/Konto.h"
#include "service/RaportZlychNapisow.h"
#include "settings/Settings.h"
#include "subtitles/MediaInfo.h"

#include <charconv>
#include <iostream>
#include <span>
#include <stdexcept>

namespace subvane::cli {
namespace {

struct TOption {
    const char* name;
    const char* question;
    std::span<const char* const> choices;
};

const TOption kOptions[] = {
    {"--reason", kPytanieProblem, kProblemKinds},
    {"--part", kPytanieCzesc, kProblemPercents},
    {"--player", kPytanieOdtwarzacz, kProblemPlayers},
};

// The chosen text of a list by its 1-based number.
std::string Choice(const TOption& option, const std::string& number) {
    std::size_t n = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
    if (ec != std::errc() || end != number.data() + number.size() || n < 1 || n > option.choices.size())
        throw UsageError{std::string(option.name) + " przyjmuje numer od 1 do " +
                         std::to_string(option.choices.size()) + " (lista: subvane report-subs --help)"};
    return option.choices[n - 1];
}

} // namespace

void ReportSubsChoices(std::ostream& out) {
    out << "\nWymaga zalogowania (subvane login). N to numer odpowiedzi z listy poniżej.\n";
    for (const TOption& option : kOptions) {
        out << '\n' << option.name << ": " << option.question << '\n';
        for (std::size_t i = 0; i < option.choices.size(); ++i)
            out << "  " << i + 1 << ". " << option.choices[i] << '\n';
    }
}

int ReportSubs(const Args& args) {
    std::string video, comment;
    std::string answers[3];
    int lang = Setting(ustawienia::jezyk);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw UsageError{"brak wartości po " + a};
            return args[++i];
        };
        bool known = false;
        for (std::size_t q = 0; q < std::size(kOptions); ++q)
            if (a == kOptions[q].name) {
                answers[q] = Choice(kOptions[q], value());
                known = true;
            }
        if (known)
            continue;
        if (a == "--comment") {
            comment = value();
        } else if (a == "--lang") {
            const std::string& l = value();
            if (l != "pl" && l != "eng")
                throw UsageError{"--lang przyjmuje pl albo eng"};
            lang = l == "eng" ? 1 : 0;
        } else if (a.starts_with("--") || !video.empty()) {
            throw UsageError{"nieznany argument \"" + a + "\""};
        } else {
            video = a;
        }
    }
    if (video.empty())
        throw UsageError{"podaj plik filmowy"};
    if (!UstawionyLogin_i_Haslo())
        throw std::runtime_error("zgłaszanie napisów wymaga zalogowania; zaloguj się: subvane login NICK");
    if (!TMediaInfo::LibraryAvailable())
        throw std::runtime_error("Nie można załadować biblioteki libmediainfo.so.0 (pakiet libmediainfo0v5); "
                                 "bez niej nie da się odczytać pliku filmowego.");

    // The subtitles as a download would get them and save them (format per the settings).
    const std::string code = lang == 1 ? "ENG" : "PL";
    TMediaInfo plik(video);
    TApiSubvane pobranie;
    pobranie.user_nick = Setting(ustawienia::nick);
    pobranie.user_password = Setting(ustawienia::pass);
    pobranie.getSubtitles(plik.HashSubvane(), plik.video_fps_float(), code);
    pobranie.SendVideoInfo(&plik);
    if (!pobranie.Execute())
        throw std::runtime_error(NoAnswerMessage(pobranie));
    if (!pobranie.subtitles)
        throw std::runtime_error("Nie znaleziono napisów: " + video + " (nie ma czego zgłosić)");
    TNapisy& napisy = *pobranie.subtitles;
    napisy.SetTypNapisowNew(
        TypNapisowZUstawienia(Setting(ustawienia::format_napisow), napisy.TypNapisowNew()));

    tReportBadSubs raport = RaportDlaWyniku(plik, &napisy, code);
    raport.ProblemKind = answers[0];
    raport.ProblemPercent = answers[1];
    raport.ProblemPlayer = answers[2];
    raport.ProblemComment = comment;
    if (auto brak = SprawdzRaport(raport))
        throw UsageError{std::string(brak->ostrzezenie) + " (" + kOptions[brak->pytanie].name + ")"};

    TApiSubvane wysylka;
    wysylka.user_nick = pobranie.user_nick;
    wysylka.user_password = pobranie.user_password;
    wysylka.SendReportBadSubs(&raport);
    if (!wysylka.Execute())
        throw std::runtime_error(std::string(kBladPrzesylaniaRaportu) + " " + NoAnswerMessage(wysylka));
    if (!wysylka.StatusReportBadSubs) {
        std::cerr << Plain(kRaportOdrzucony + wysylka.ErrorReportBadSubs) << '\n';
        return 1;
    }
    std::cout << Plain(kRaportPrzeslany) << '\n';
    return 0;
}

} // namespace subvane::cli
