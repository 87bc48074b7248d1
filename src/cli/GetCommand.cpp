// subvane get: the download flow of the desktop program with a terminal around it.
#include "cli/Commands.h"
#include "cli/TerminalUi.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"
#include "subtitles/MediaInfo.h"

#include <charconv>
#include <optional>
#include <stdexcept>

namespace subvane::cli {

int Get(const Args& args) {
    std::vector<std::string> paths;
    std::string hash, out;
    int lang = -1;
    std::optional<TWindowHandle> handle;
    bool langNames = false;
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
        } else if (a == "--lang-names") {
            langNames = true;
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
    TTerminalUi ui(out, true);
    const tSubNotifyMode notify =
        handle ? tSubNotifyMode{NotifyAnotherProcess, *handle} : tSubNotifyMode{NotifyByTrayBalloon, 0};
    {
        TPobieranieNapisow flow(ui);
        ui.SetFlow(flow, notify);
        if (langNames)
            flow.UstawNazwyZJezykiem(true);
        for (const auto& path : paths)
            flow.PobierzNapisy(path, lang, notify, DlFromFile);
        if (!hash.empty())
            flow.PobierzNapisy(hash, 0, notify, DlFromHash);
        // This thread is the main thread: it runs the done handlers while the pool works, until the
        // outcomes for another program's window are sent too.
        while (flow.uruchomionych_watkow() > 0 || flow.WysylaneWyniki() > 0)
            MainThread::CheckSynchronize(100);
    }
    return ui.Errors() > 0 ? 2 : ui.NotFound() > 0 ? 1 : 0;
}

} // namespace subvane::cli
