// subvane login / logout / stats: the service account from a terminal, kept in the same settings as
// the desktop program's.
#include "cli/Commands.h"
#include "cli/Facts.h"
#include "cli/Output.h"
#include "service/ApiSubvane.h"
#include "service/Konto.h"
#include "settings/Settings.h"

#include <iostream>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace subvane::cli {
namespace {

// One line of standard input without its line end; a prompt on stderr when it is a terminal.
std::string ReadLine(const char* prompt, bool hidden) {
    const bool terminal = ::isatty(STDIN_FILENO);
    if (terminal)
        std::cerr << prompt << std::flush;
    termios saved{};
    const bool quiet = terminal && hidden && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (quiet) {
        termios noEcho = saved;
        noEcho.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &noEcho);
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    if (quiet) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cerr << '\n';
    }
    if (!read)
        throw std::runtime_error("brak danych na standardowym wejściu");
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// The account as the service reports it for this login (a request for "user_info" alone). Throws
// with the reason when there is no usable answer.
std::shared_ptr<TApiUserInfo> AskAccount(const std::string& nick, const std::string& password) {
    TApiSubvane api;
    api.user_nick = nick;
    api.user_password = password;
    api.SetmodeGetUserInfo(true);
    if (!api.Execute() || !api.UserInfo)
        throw std::runtime_error(NoAnswerMessage(api));
    return api.UserInfo;
}

constexpr const char* kBlednyLogin = "Błędny login lub hasło";

} // namespace

int Login(const Args& args) {
    if (args.size() > 1 || (args.size() == 1 && args[0].starts_with("--")))
        throw UsageError{"nieznany argument \"" + args.back() + "\""};
    const std::string nick = args.empty() ? ReadLine("Login: ", false) : args[0];
    if (nick.empty())
        throw UsageError{"podaj login"};
    const std::string haslo = ZakodujHaslo(ReadLine("Hasło: ", true));
    if (!AskAccount(nick, haslo)->wczytano_dane) {
        std::cerr << kBlednyLogin << '\n';
        return 2;
    }
    ZapamietajLogin(nick, haslo);
    std::cout << "Zalogowano: " << nick << '\n';
    return 0;
}

int Logout(const Args& args) {
    if (!args.empty())
        throw UsageError{"nieznany argument \"" + args.front() + "\""};
    Wyloguj();
    return 0;
}

int Stats(const Args& args) {
    if (!args.empty())
        throw UsageError{"nieznany argument \"" + args.front() + "\""};
    if (!UstawionyLogin_i_Haslo())
        throw std::runtime_error("nie jesteś zalogowany; zaloguj się: subvane login NICK");
    const auto user = AskAccount(Setting(ustawienia::nick), Setting(ustawienia::pass));
    if (!user->wczytano_dane) {
        std::cerr << kBlednyLogin << '\n';
        return 2;
    }
    TFacts facts;
    facts.Text("nick", user->nick);
    facts.Text("email", user->email);
    facts.Bool("vip", user->vip);
    const std::pair<const char*, std::int32_t> numbers[] = {
        {"miejsce", user->miejsce},
        {"punkty", user->punkty},
        {"napisow_pobranych", user->napisow_pobranych},
        {"napisow_dodanych", user->napisow_dodanych},
        {"napisow_odrzuconych_trans_mod", user->napisow_odrzuconych_trans_mod},
        {"napisow_odrzuconych_trans_zglo", user->napisow_odrzuconych_trans_zglo},
        {"napisow_odrzuconych_mod", user->napisow_odrzuconych_mod},
        {"napisow_odrzuconych_zglo", user->napisow_odrzuconych_zglo},
        {"pobran_napisow", user->pobran_napisow},
        {"poprawki_zakceptowane", user->poprawki_zakceptowane},
        {"poprawki_odrzucone", user->poprawki_odrzucone},
        {"filmy_dodane", user->filmy_dodane},
        {"filmy_powiazania", user->filmy_powiazania},
        {"filmy_linki", user->filmy_linki},
    };
    for (const auto& [name, value] : numbers)
        facts.Number(name, value);
    facts.Print(std::cout);
    return 0;
}

} // namespace subvane::cli
