// subvane upload: the scan of the upload window on a terminal, and with --yes the sending too.
#include "cli/Commands.h"
#include "cli/Json.h"
#include "cli/Printable.h"
#include "platform/MainThread.h"
#include "pool/ThreadPool.h"
#include "service/Konto.h"
#include "service/SubtitlesFileSearcher.h"
#include "service/WysylanieNapisow.h"
#include "settings/Settings.h"
#include "subtitles/MediaInfo.h"

#include <filesystem>
#include <iostream>

namespace subvane::cli {
namespace {

using TWpisy = std::vector<std::shared_ptr<TSubSearchResult>>;

// One line per entry as the window lists it: path, author, format, language, status.
void PrintEntry(TSubSearchResult& wpis) {
    // Only columns 1, 2, 5 and 6 of the row are printed, as author, format, language and status;
    // the others are left out.
    const auto row = TekstyWiersza(wpis);
    if (JsonOutput())
        PrintRecord(std::cout, {{"path", wpis.Subtitles->Path},
                                {"author", row[1]},
                                {"format", row[2]},
                                {"language", row[5]},
                                {"status", row[6]}});
    else
        std::cout << Printable(wpis.Subtitles->Path) << '\t' << Printable(row[1]) << '\t' << Printable(row[2])
                  << '\t' << Printable(row[5]) << '\t' << Printable(row[6]) << '\n';
    // Flushed so each entry shows as soon as the scan finds it.
    std::cout.flush();
}

// The scan's callbacks are run on this thread by CheckSynchronize, so wpisy and ended are touched
// without locking. Entries are printed and kept in the order they arrive, and the int argument of
// the result callback is ignored. The loop polls every 100 ms until the end callback sets ended.
TWpisy Szukaj(const std::vector<std::string>& dirs) {
    TWpisy wpisy;
    bool ended = false;
    TThreadSearchFiles scan(dirs, {{},
                                   [&](std::shared_ptr<TSubSearchResult> wynik, int) {
                                       PrintEntry(*wynik);
                                       wpisy.push_back(std::move(wynik));
                                   },
                                   [&] { ended = true; }});
    while (!ended) // this thread is the main thread: it takes the entries in
        MainThread::CheckSynchronize(100);
    return wpisy;
}

// The ID from the sender is used as an index into wysylane, the same vector handed to
// TWysylanieNapisow::Wyslij, so that vector must not change while sending.
struct TTerminalUi : TWysylanieNapisow::TUi {
    TWpisy wysylane;
    bool koniec = false;
    void Wyslano(int ID, bool dodane) override {
        TSubSearchResult& wpis = *wysylane[static_cast<std::size_t>(ID)];
        if (dodane && JsonOutput())
            PrintEntry(wpis); // its status says it is in the service now
        else if (dodane)
            std::cout << kStatusDodane << ": " << Printable(wpis.Subtitles->Path) << std::endl;
        else
            std::cerr << "Nie wysłano: " << Printable(wpis.Subtitles->Path) << ": "
                      << (wpis.Status.empty() ? "brak odpowiedzi serwisu" : Printable(wpis.Status))
                      << std::endl;
    }
    void Postep(float) override {}
    // In JSON mode the summary goes to stderr, so stdout holds only records. Setting koniec ends
    // the wait loop in Wyslij.
    void Zakonczono(int dodanoNowych) override {
        (JsonOutput() ? std::cerr : std::cout)
            << "Zakończono wysyłanie napisów, dodano " << dodanoNowych << " nowych napisów." << std::endl;
        koniec = true;
    }
};

// Sends every entry that is ready with the stored login; true when the service took each one.
bool Wyslij(const TWpisy& wpisy) {
    // Only entries marked CanUpload are sent; with none, nothing has failed, so the result is true
    // after a message.
    TTerminalUi ui;
    for (const auto& wpis : wpisy)
        if (wpis->CanUpload)
            ui.wysylane.push_back(wpis);
    if (ui.wysylane.empty()) {
        std::cerr << "Brak napisów przygotowanych do wysłania." << std::endl;
        return true;
    }
    int dodano = 0;
    {
        // The sender lives in this block, so it is destroyed before the thread pools are ended
        // below.
        TWysylanieNapisow wysylanie(ui);
        wysylanie.Wyslij(ui.wysylane, Setting(ustawienia::nick), Setting(ustawienia::pass));
        while (!ui.koniec)
            MainThread::CheckSynchronize(100);
        dodano = wysylanie.DodanoNowych();
    }
    TPoolManager::TerminateSingletonInstances(true);
    // Success needs every sent entry to count as newly added; an entry the service did not add
    // makes the result false.
    return dodano == static_cast<int>(ui.wysylane.size());
}

} // namespace

// Every directory is checked before any scanning, and the login only when --yes asks for sending.
// Without --yes the scan alone is done and the result is 0; with it, 0 when all were added and 1
// otherwise. Thrown errors are turned into exit code 2 by main.
int Upload(const Args& args) {
    std::vector<std::string> dirs;
    bool yes = false;
    for (const auto& a : args) {
        if (a == "--yes")
            yes = true;
        else if (a.starts_with("--"))
            throw UsageError{"nieznana opcja " + a};
        else
            dirs.push_back(a);
    }
    if (dirs.empty())
        throw UsageError{"podaj katalog z napisami"};
    for (const auto& dir : dirs) {
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec))
            throw std::runtime_error("To nie jest katalog: " + dir);
    }
    if (yes && !UstawionyLogin_i_Haslo())
        throw std::runtime_error(
            "Wysyłanie napisów wymaga konta: zaloguj się (subvane login) i spróbuj ponownie.");
    if (!TMediaInfo::LibraryAvailable())
        throw std::runtime_error("Nie można załadować biblioteki libmediainfo.so.0 (pakiet libmediainfo0v5); "
                                 "bez niej nie da się odczytać plików filmowych.");
    TWpisy wpisy = Szukaj(dirs);
    if (!yes)
        return 0;
    return Wyslij(wpisy) ? 0 : 1;
}

} // namespace subvane::cli
