// subvane get: the download flow of the desktop program with a terminal around it.
#include "app/PobieranieNapisow.h"
#include "app/PobierzNapisyTask.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/Printable.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"
#include "settings/Settings.h"
#include "subtitles/MediaInfo.h"
#include "ui/MovieFileSearch.h"

#include <charconv>
#include <iostream>
#include <optional>
#include <unistd.h>
#include <utility>

namespace subvane::cli {
namespace {

// Answers the flow's questions on the terminal, or "no" when there is none to ask on.
class TTerminalUi : public TPobieranieUi {
public:
    explicit TTerminalUi(std::string out) : out_(std::move(out)) {}

    void SetFlow(TPobieranieNapisow& flow) { flow_ = &flow; }

    // A video that cannot be downloaded for (missing, no regular file, unreadable): an error.
    void Ostrzezenie(const std::string& text) override {
        std::cerr << Plain(text) << '\n';
        ++errors_;
    }

    void Blad(const std::string& message) override {
        std::cerr << "Błąd: " << Printable(message) << '\n';
        ++errors_;
    }

    bool Pytanie(const std::string& text) override {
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

    std::string MiejsceZapisu(const std::string& proposedName) override {
        if (!out_.empty())
            return std::exchange(out_, std::string()); // --out is used once
        if (!::isatty(STDIN_FILENO))
            return {};
        std::cerr << "Gdzie zapisać napisy? [" << proposedName << "] " << std::flush;
        std::string path;
        std::getline(std::cin, path);
        return path.empty() ? proposedName : path;
    }

    void WyszukajFilmyWKatalogu(const std::string& folder, int lang) override {
        SzukajFilmow(
            folder, Setting(ustawienia::SzukajNapisowDlaWszystkichFilmowwKatalogu),
            [&](const std::string& video) { flow_->PobierzNapisy(video, lang, notify_, DlFromFile); });
    }

    void DodajWynik(std::shared_ptr<TWynikPoszukiwan>, std::shared_ptr<TsvBanner>) override {}
    void PokazAktualizacje(std::shared_ptr<TsvUpdateInfo> updateInfo) override {
        std::cerr << "Dostępna nowa wersja: " << updateInfo->newest_version_nr << '\n';
    }
    void PokazWiadomosc(const std::string& url) override {
        std::cerr << "Wiadomość serwisu: " << Printable(url) << '\n';
    }
    void OtworzStrone(const std::string& url) override { std::cerr << "Strona: " << Printable(url) << '\n'; }
    void AnimacjaPobierania(bool) override {}
    void PodpowiedzIkony(const std::string&) override {}
    void BaloonFrmSend2Top() override {}
    void WlaczNaWierzchTimer() override {}

    void Zakonczono(const TPobierzNapisyTask& task, const std::string& savedPath) override {
        const std::string what = Printable(task.DownloadMode == DlFromFile ? task.FilePath : task.Hash);
        if (task.api) {
            for (const auto& broken : task.api->BrokenParts)
                std::cerr << "Pominięto część odpowiedzi serwisu (" << broken.part << ") dla " << what << ": "
                          << Printable(broken.error) << '\n';
        }
        if (!task.ResponseSuccess) {
            std::cerr << "Brak odpowiedzi serwisu: " << what << '\n';
            ++errors_;
        } else if (!savedPath.empty()) {
            std::cout << "Pobrano napisy: " << Printable(savedPath) << std::endl;
        } else if (task.Pobrano) {
            std::cerr << "Nie zapisano napisów: " << what << '\n';
            ++errors_;
        } else {
            std::cout << "Nie znaleziono napisów: " << what << std::endl;
            ++notFound_;
        }
    }

    tSubNotifyMode notify_;
    int errors_ = 0;
    int notFound_ = 0;

private:
    std::string out_;
    TPobieranieNapisow* flow_ = nullptr;
};

} // namespace

int Get(const Args& args) {
    std::vector<std::string> paths;
    std::string hash, out;
    int lang = -1;
    std::optional<TWindowHandle> handle;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw UsageError{"brak wartości po " + a};
            return args[++i];
        };
        if (a == "--lang") {
            const std::string& l = value();
            if (l != "pl" && l != "eng")
                throw UsageError{"--lang przyjmuje pl albo eng"};
            lang = l == "eng" ? 1 : 0;
        } else if (a == "--hash") {
            hash = value();
        } else if (a == "--out") {
            out = AbsolutePath(value());
        } else if (a == "--handle") {
            const std::string& h = value();
            TWindowHandle n = 0;
            auto [end, ec] = std::from_chars(h.data(), h.data() + h.size(), n);
            if (ec != std::errc() || end != h.data() + h.size())
                throw UsageError{"--handle przyjmuje liczbę"};
            handle = n;
        } else if (a.starts_with("--")) {
            throw UsageError{"nieznana opcja " + a};
        } else {
            paths.push_back(a);
        }
    }
    if (paths.empty() && hash.empty())
        throw UsageError{"podaj plik, katalog albo --hash"};
    if (!hash.empty() && out.empty())
        throw UsageError{"pobieranie według --hash wymaga --out"};
    if (!hash.empty() && lang >= 0)
        throw UsageError{
            "--lang nie łączy się z --hash: według identyfikatora pobierane są zawsze polskie napisy"};

    if (!TMediaInfo::LibraryAvailable())
        throw std::runtime_error("Nie można załadować biblioteki libmediainfo.so.0 (pakiet libmediainfo0v5); "
                                 "bez niej nie da się odczytać pliku filmowego.");
    TTerminalUi ui(out);
    if (handle)
        ui.notify_ = {NotifyAnotherProcess, *handle};
    else
        ui.notify_ = {NotifyByTrayBalloon, 0};
    {
        TPobieranieNapisow flow(ui);
        ui.SetFlow(flow);
        for (const auto& path : paths)
            flow.PobierzNapisy(path, lang, ui.notify_, DlFromFile);
        if (!hash.empty())
            flow.PobierzNapisy(hash, 0, ui.notify_, DlFromHash);
        // This thread is the main thread: it runs the done handlers while the pool works, until the
        // outcomes for another program's window are sent too.
        while (flow.uruchomionych_watkow() > 0 || flow.WysylaneWyniki() > 0)
            MainThread::CheckSynchronize(100);
    }
    return ui.errors_ > 0 ? 2 : ui.notFound_ > 0 ? 1 : 0;
}

} // namespace subvane::cli
