// subvane: the program's core from a terminal, for scripts and tests.
#include "cli/Commands.h"
#include "cli/Completion.h"
#include "cli/Help.h"
#include "cli/Json.h"
#include "cli/Output.h"
#include "cli/Usage.h"
#include "platform/Paths.h"
#include "pool/ThreadPool.h"
#include "settings/Settings.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace subvane::cli;

// Adding a command: a row here and its paragraph in doc/man/subvane.1.scd (a test compares the two).
constexpr Command kCommands[] = {
    {"get", "get PATH... [--lang pl|eng] [--lang-names] [--hash HASH --out PATH] [--handle N] [--json]",
     "pobiera napisy do filmów (plik lub katalog) albo według identyfikatora; 0 gdy znaleziono wszystkie, 1 "
     "gdy "
     "nie wszystkie, 2 przy błędach",
     Get},
    {"watch", "watch [DIR...] [--lang pl|eng] [--json]",
     "obserwuje katalogi (bez DIR: ustawienia obserwowane/katalogN) i pobiera napisy do każdego nowego "
     "filmu, ponawia też kolejkę; działa do SIGINT lub SIGTERM; 1 gdy katalogi obserwuje już inny proces",
     Watch},
    {"hash", "hash FILE... [--json]", "sumy kontrolne pliku filmowego: identyfikator serwisu i drugi hash",
     Hash},
    {"info", "info FILE [--json]", "parametry techniczne pliku filmowego", Info},
    {"answer", "answer FILE.xml [--save BASE] [--json]",
     "co program odczytuje z zapisanej odpowiedzi serwisu", Answer},
    {"convert",
     "convert FILE [--format orig|srt|mdvd|mpl2|tmplayer] [--encoding ansi|utf16le|utf16be|utf8|utf7|ascii] "
     "[--fps N] [--out BASE] [--overwrite]",
     "zapisuje napisy w innym formacie i kodowaniu; wypisuje ścieżkę zapisanego pliku", Convert},
    {"analyze", "analyze FILE [--fps N] [--json]", "format, długość, język, autor i wulgarność napisów",
     Analyze},
    {"upload", "upload DIR... [--yes] [--json]",
     "szuka napisów do wysłania na serwer (plik, autor, format, język, stan); z --yes wysyła gotowe; 0 gdy "
     "wysłano wszystkie, 1 gdy nie wszystkie, 2 przy błędach",
     Upload},
    {"update-check", "update-check", "czy serwis ma nowszą wersję programu (ustawienie serwer/adres_api)",
     UpdateCheck},
    {"login", "login [NICK]",
     "loguje do konta w serwisie (hasło z terminala bez echa albo ze standardowego wejścia); 2 przy błędnym "
     "loginie lub haśle",
     Login},
    {"logout", "logout", "zapomina zapisany login", Logout},
    {"stats", "stats [--json]", "statystyki zalogowanego konta, wiersze \"nazwa: wartość\"", Stats},
    {"report-subs", "report-subs FILM --reason N --part N --player N [--comment TEKST] [--lang pl|eng]",
     "zgłasza złe napisy do filmu; --help wypisuje listy odpowiedzi; 1 gdy serwis odrzuci zgłoszenie",
     ReportSubs, ReportSubsChoices},
    {"correct", "correct FILM NAPISY --comment OPIS",
     "wysyła poprawione napisy do filmu z zapisanym loginem; 1 gdy serwis ich nie przyjął", Correct},
    {"integration", "integration [--install] [--json]",
     "czy menedżer plików oferuje \"Znajdź i dopasuj napisy\" dla każdego rozszerzenia filmów (rozszerzenie, "
     "status, domyślny program); 1 gdy brakuje pozycji; z --install dodaje pozycje do menu plików GNOME "
     "Files "
     "i Thunar i wypisuje, co zapisał",
     Integration},
    {"search", "search [--year N] [--kind 0|1|2] [--json] TYTUŁ | search --file FILM [--json]",
     "szuka filmów w katalogu serwisu: id, rodzaj (1 serial, 2 film), tytuł, tytuł oryginalny, rok, gatunek, "
     "kraj, ocena, rozdzielone tabulatorem; 0 gdy znaleziono, 1 gdy nic, 2 przy błędach",
     Search},
    {"config", "config [KLUCZ [WARTOŚĆ]] [--json]",
     "bez argumentów wypisuje każde ustawienie z wartością i domyślną; z KLUCZEM jego wartość; z WARTOŚCIĄ "
     "sprawdza ją i zapisuje",
     Config},
};

// Help is asked for anywhere among the command's arguments, not only first.
bool AsksForHelp(const Args& args) {
    return std::ranges::any_of(args, [](const std::string& a) { return a == "--help" || a == "-h"; });
}

// --json, where the command's usage line offers it, is taken off its arguments for cli/Json.h.
Args WithoutJsonOption(const Command& command, Args args) {
    // A command whose usage does not offer --json keeps that word among its arguments, and the
    // JSON mode is not set.
    if (!ParseUsage(command.usage).Option("--json"))
        return args;
    // Every "--json" is removed; JSON mode is on when at least one was there and explicitly off
    // otherwise.
    SetJsonOutput(std::erase(args, std::string("--json")) > 0);
    return args;
}

} // namespace

int main(int argc, char** argv) {
    // Holding this for the whole of main ties the end of all pools and background threads to
    // main's return.
    subvane::TThreadsEndWithMain threads; // no pool or background thread outlives main
    const std::string_view first = argc < 2 ? "" : argv[1];
    // Without a command, help goes to stderr with exit code 2; asked for, it goes to stdout with
    // 0.
    if (argc < 2 || first == "--help" || first == "-h" || first == "help") {
        PrintHelp(argc < 2 ? std::cerr : std::cout, kCommands);
        return argc < 2 ? 2 : 0;
    }
    if (first == "--version") {
        std::cout << kVersionLine << '\n';
        return 0;
    }
    if (first == "__complete") {
        // The words after "__complete" are what the shell has typed so far; completion works from
        // kCommands alone.
        Complete(std::cout, kCommands, Args(argv + 2, argv + argc));
        return 0;
    }
    // Commands are found by exact name in the table order; the first match runs.
    for (const auto& command : kCommands) {
        if (command.name != first)
            continue;
        // --json is removed before the help check, so "get --json --help" still prints the
        // command's help.
        Args args = WithoutJsonOption(command, Args(argv + 2, argv + argc));
        if (AsksForHelp(args)) {
            PrintCommandHelp(std::cout, command);
            return 0;
        }
        try {
            // The settings files are opened only for a real command run, not for help, version or
            // completion. Being inside the try, a failure to open them is reported like any other
            // error.
            subvane::OpenSettingsFiles(subvane::DataFolder());
            return command.run(args);
        } catch (const UsageError& e) {
            // A usage error prints its message followed by the command's usage line.
            std::cerr << "subvane " << first << ": " << Plain(e.message) << "\nUżycie: subvane "
                      << command.usage << '\n';
        } catch (const std::exception& e) {
            // Errors name files and quote the service: neither may steer the terminal.
            std::cerr << "subvane " << first << ": " << Plain(e.what()) << '\n';
        }
        // Any exception leads to exit code 2; otherwise the command's own return value is the exit
        // code.
        return 2;
    }
    // An unknown command also exits with 2.
    std::cerr << "subvane: nieznane polecenie \"" << first << "\" (zobacz subvane --help)\n";
    return 2;
}
