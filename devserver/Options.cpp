#include "Options.h"

#include <charconv>
#include <stdexcept>

namespace subvane::devserver {

const char* const kUsage =
    "Użycie: subvane-devserver [--port N] [--catalogue KATALOG] [--state KATALOG] [--log PLIK]\n"
    "                          [--newest-version WERSJA] [--fail-first N] [--fail-kind drop|500]\n"
    "                          [--delay-ms D] [--gzip] [--random-faults ZIARNO] [--game-fault drop|404]\n"
    "                          [--game-delay-ms D] [--films JEDNOSTKI]\n"
    "       subvane-devserver --state KATALOG --add-account NICK   (hasło: jeden wiersz na wejściu)\n"
    "\n"
    "Lokalny zastępca serwisu napisów: słucha tylko na 127.0.0.1; --port 0 wybiera wolny port i\n"
    "wypisuje go w pierwszym wierszu wyjścia. Każde zapytanie trafia do dziennika jako wiersz JSON.\n";

namespace {

int ParseNumber(const std::string& option, const std::string& text, int max) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > max)
        throw std::invalid_argument(option + " oczekuje liczby od 0 do " + std::to_string(max) +
                                    ", a nie \"" + text + "\"");
    return value;
}

std::uint64_t ParseSeed(const std::string& option, const std::string& text) {
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument(option + " oczekuje liczby naturalnej, a nie \"" + text + "\"");
    return value;
}

} // namespace

TOptions ParseOptions(const std::vector<std::string>& args) {
    TOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw std::invalid_argument(option + " wymaga wartości");
            return args[++i];
        };
        if (option == "--help" || option == "-h")
            options.help = true;
        else if (option == "--port")
            options.port = ParseNumber(option, value(), 65535);
        else if (option == "--catalogue")
            options.catalogue = value();
        else if (option == "--state")
            options.state = value();
        else if (option == "--log")
            options.log = value();
        else if (option == "--newest-version")
            options.newestVersion = value();
        else if (option == "--films")
            options.filmUnits = ParseNumber(option, value(), kMaxFilmUnits);
        else if (option == "--add-account")
            options.addAccount = value();
        else if (option == "--fail-first")
            options.faults.failFirst = ParseNumber(option, value(), kMaxFailFirst);
        else if (option == "--fail-kind") {
            const std::string& kind = value();
            if (kind == "drop")
                options.faults.failKind = TFailKind::Drop;
            else if (kind == "500")
                options.faults.failKind = TFailKind::Http500;
            else
                throw std::invalid_argument("--fail-kind przyjmuje drop albo 500, a nie \"" + kind + "\"");
        } else if (option == "--delay-ms")
            options.faults.delayMs = ParseNumber(option, value(), kMaxDelayMs);
        else if (option == "--gzip")
            options.faults.gzip = true;
        else if (option == "--random-faults")
            options.faults.randomSeed = ParseSeed(option, value());
        else if (option == "--game-fault") {
            const std::string& kind = value();
            if (kind == "drop")
                options.faults.gameFault = TGameFault::Drop;
            else if (kind == "404")
                options.faults.gameFault = TGameFault::NotFound;
            else
                throw std::invalid_argument("--game-fault przyjmuje drop albo 404, a nie \"" + kind + "\"");
        } else if (option == "--game-delay-ms")
            options.faults.gameDelayMs = ParseNumber(option, value(), kMaxDelayMs);
        else
            throw std::invalid_argument("nieznana opcja \"" + option + "\"");
    }
    if (!options.addAccount.empty() && options.state.empty())
        throw std::invalid_argument("--add-account wymaga --state");
    return options;
}

} // namespace subvane::devserver
