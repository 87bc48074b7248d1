// subvane: the program's core from a terminal, for scripts and tests.
#include "cli/Commands.h"
#include "platform/Paths.h"
#include "pool/ThreadPool.h"
#include "settings/Settings.h"

#include <cstring>
#include <iostream>
#include <string_view>

namespace {

using namespace subvane::cli;

struct Command {
    std::string_view name;
    std::string_view usage;
    std::string_view summary;
    int (*run)(const Args&);
};

constexpr Command kCommands[] = {
    {"get", "get PATH... [--lang pl|eng] [--hash HASH --out PATH] [--handle N]",
     "pobiera napisy do filmów (plik lub katalog) albo według identyfikatora; 0 gdy znaleziono wszystkie, 1 "
     "gdy "
     "nie wszystkie, 2 przy błędach",
     Get},
    {"hash", "hash FILE...", "sumy kontrolne pliku filmowego: identyfikator serwisu i drugi hash", Hash},
    {"info", "info FILE", "parametry techniczne pliku filmowego", Info},
    {"answer", "answer FILE.xml [--save BASE]", "co program odczytuje z zapisanej odpowiedzi serwisu",
     Answer},
    {"convert",
     "convert FILE [--format orig|srt|mdvd|mpl2|tmplayer] [--encoding ansi|utf16le|utf16be|utf8|utf7|ascii] "
     "[--fps N] [--out BASE] [--overwrite]",
     "zapisuje napisy w innym formacie i kodowaniu; wypisuje ścieżkę zapisanego pliku", Convert},
    {"analyze", "analyze FILE [--fps N]", "format, długość, język, autor i wulgarność napisów", Analyze},
    {"upload", "upload DIR... [--yes]",
     "szuka napisów do wysłania na serwer (plik, autor, format, język, stan); z --yes wysyła gotowe; 0 gdy "
     "wysłano wszystkie, 1 gdy nie wszystkie, 2 przy błędach",
     Upload},
    {"update-check", "update-check", "czy serwis ma nowszą wersję programu (ustawienie serwer/adres_api)",
     UpdateCheck},
    {"correct", "correct FILM NAPISY --comment OPIS",
     "wysyła poprawione napisy do filmu z zapisanym loginem; 1 gdy serwis ich nie przyjął", Correct},
    {"integration", "integration",
     "czy menedżer plików oferuje \"Znajdź i dopasuj napisy\" dla każdego rozszerzenia filmów (rozszerzenie, "
     "status, domyślny program); 1 gdy brakuje pozycji",
     Integration},
};

void PrintHelp(std::ostream& out) {
    out << "Subvane " SUBVANE_VERSION
           " - napisy do plików filmowych\n\nUżycie: subvane POLECENIE [ARGUMENTY]\n\n";
    for (const auto& c : kCommands)
        out << "  " << c.usage << "\n      " << c.summary << '\n';
}

} // namespace

int main(int argc, char** argv) {
    subvane::TThreadsEndWithMain threads; // no pool or background thread outlives main
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") ||
        !std::strcmp(argv[1], "help")) {
        PrintHelp(argc < 2 ? std::cerr : std::cout);
        return argc < 2 ? 2 : 0;
    }
    std::string_view name = argv[1];
    for (const auto& command : kCommands) {
        if (command.name != name)
            continue;
        Args args(argv + 2, argv + argc);
        try {
            subvane::OpenSettingsFiles(subvane::DataFolder());
            return command.run(args);
        } catch (const UsageError& e) {
            std::cerr << "subvane " << name << ": " << e.message << "\nUżycie: subvane " << command.usage
                      << '\n';
        } catch (const std::exception& e) {
            std::cerr << "subvane " << name << ": " << e.what() << '\n';
        }
        return 2;
    }
    std::cerr << "subvane: nieznane polecenie \"" << name << "\" (zobacz subvane --help)\n";
    return 2;
}
