/*
 * Answers the download flow's questions and reports its outcomes on a terminal. A question is
 * shown on stderr, and a line is read from stdin only when the run is attended and stdin is a
 * terminal; otherwise the answer is "no" or an empty save path. Each finished task ends in one
 * branch of Zakonczono: an outcome line on stdout (saved or not found), or an error line on stderr
 * that raises errors_. Warnings and Blad also raise errors_, so Errors() and NotFound() give the
 * caller separate counts. SetFlow must be called before WyszukajFilmyWKatalogu, which dereferences
 * flow_.
 */
#include "cli/TerminalUi.h"

#include "app/Kolejka.h"
#include "app/PobierzNapisyTask.h"
#include "cli/Json.h"
#include "cli/Output.h"
#include "cli/Printable.h"
#include "settings/Settings.h"
#include "ui/MovieFileSearch.h"

#include <iostream>
#include <unistd.h>
#include <utility>

namespace subvane::cli {

TTerminalUi::TTerminalUi(std::string out, bool attended) : out_(std::move(out)), attended_(attended) {}

// A video that cannot be downloaded for (missing, no regular file, unreadable): an error.
void TTerminalUi::Ostrzezenie(const std::string& text) {
    std::cerr << Plain(text) << '\n';
    ++errors_;
}

void TTerminalUi::Blad(const std::string& message) {
    std::cerr << "Błąd: " << Printable(message) << '\n';
    ++errors_;
}

// Unattended, nothing is printed and the answer is no. Attended with a non-terminal stdin, the
// question is still printed with "(nie)" so the log shows the answer. Only "t", "T" or "tak" count
// as yes, so an empty line or end of input is no.
bool TTerminalUi::Pytanie(const std::string& text) {
    if (!attended_)
        return false; // the outcome's own line says what happened
    std::cerr << Plain(text) << '\n';
    if (!::isatty(STDIN_FILENO)) {
        std::cerr << "(nie)\n";
        return false;
    }
    std::cerr << "[t/N] " << std::flush;
    std::string answer;
    std::getline(std::cin, answer);
    return answer == "t" || answer == "T" || answer == "tak";
}

std::string TTerminalUi::MiejsceZapisu(const std::string& proposedName) {
    // std::exchange leaves out_ empty, so only the first save goes to --out and later ones fall
    // through to the checks below.
    if (!out_.empty())
        return std::exchange(out_, std::string()); // --out is used once
    if (!attended_ || !::isatty(STDIN_FILENO))
        return {};
    std::cerr << "Gdzie zapisać napisy? [" << proposedName << "] " << std::flush;
    std::string path;
    std::getline(std::cin, path);
    // An empty line accepts the proposed name shown in brackets.
    return path.empty() ? proposedName : path;
}

void TTerminalUi::WyszukajFilmyWKatalogu(const std::string& folder, int lang) {
    // Each video found is handed to the flow with the notify mode stored by SetFlow, as a download
    // from a file.
    SzukajFilmow(folder, Setting(ustawienia::SzukajNapisowDlaWszystkichFilmowwKatalogu),
                 [&](const std::string& video) { flow_->PobierzNapisy(video, lang, notify_, DlFromFile); });
}

void TTerminalUi::PokazAktualizacje(std::shared_ptr<TsvUpdateInfo> updateInfo) {
    if (attended_)
        std::cerr << "Dostępna nowa wersja: " << updateInfo->newest_version_nr << '\n';
}

void TTerminalUi::PokazWiadomosc(const std::string& url) {
    if (attended_)
        std::cerr << "Wiadomość serwisu: " << Printable(url) << '\n';
}

void TTerminalUi::OtworzStrone(const std::string& url) {
    if (attended_)
        std::cerr << "Strona: " << Printable(url) << '\n';
}

// The JSON record always has a subtitles key, null when there is no path. Plain output shows the
// subtitles path when given and the video otherwise, so a found result names the written file and
// a missing one names the video.
void TTerminalUi::Outcome(const std::string& what, const char* outcome, const std::string& subtitles) {
    if (JsonOutput()) {
        TRecord record{{"path", what}, {"outcome", outcome}, {"subtitles", nullptr}};
        if (!subtitles.empty())
            record["subtitles"] = subtitles;
        PrintRecord(std::cout, record);
    } else {
        std::cout << outcome << ": " << Printable(subtitles.empty() ? what : subtitles) << '\n';
    }
    std::cout.flush(); // a line as soon as it happens, also into a pipe or the journal
}

void TTerminalUi::Zakonczono(const TPobierzNapisyTask& task, const std::string& savedPath) {
    // A download by file is named by its path, any other by its hash.
    const std::string& what = task.DownloadMode == DlFromFile ? task.FilePath : task.Hash;
    if (task.api) {
        for (const auto& broken : task.api->BrokenParts)
            std::cerr << "Pominięto część odpowiedzi serwisu (" << broken.part << ") dla " << Printable(what)
                      << ": " << Printable(broken.error) << '\n';
    }
    // The order matters: no service answer is an error; a saved path is success; subtitles
    // downloaded but not saved is an error; only what is left counts as not found.
    if (!task.ResponseSuccess) {
        std::cerr << "Brak odpowiedzi serwisu: " << Printable(what) << '\n';
        ++errors_;
    } else if (!savedPath.empty()) {
        Outcome(what, kPobranoNapisy, savedPath);
    } else if (task.Pobrano) {
        std::cerr << "Nie zapisano napisów: " << Printable(what) << '\n';
        ++errors_;
    } else {
        Outcome(what, kNieZnalezionoNapisow, {});
        ++notFound_;
    }
}

} // namespace subvane::cli
