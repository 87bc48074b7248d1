// subvane-devserver: a local stand-in of the subtitle service for the tests and the demo.
#include "Catalogue.h"
#include "Options.h"
#include "RequestLog.h"
#include "Server.h"
#include "State.h"
#include "platform/Paths.h"

#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

using namespace subvane::devserver;
namespace fs = std::filesystem;

namespace {

// The state folder named on the command line, or a private temporary one removed at exit.
class TStateFolder {
public:
    explicit TStateFolder(const fs::path& named) : path_(named) {
        if (!path_.empty())
            return;
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/subvane-devserver-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("nie można utworzyć katalogu tymczasowego na stan serwera");
        path_ = pattern;
        temporary_ = true;
    }
    ~TStateFolder() {
        std::error_code ec;
        if (temporary_)
            fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
    bool temporary_ = false;
};

int AddAccount(const TOptions& options) {
    std::string password;
    std::getline(std::cin, password);
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    if (password.empty()) {
        std::cerr << "subvane-devserver: podaj hasło konta w jednym wierszu na standardowym wejściu\n";
        return 2;
    }
    TState state(options.state);
    state.Accounts().Add(options.addAccount, password, "", false);
    std::cout << "Zapisano konto " << options.addAccount << " w " << (options.state / "accounts.ini").string()
              << '\n';
    return 0;
}

int Serve(const TOptions& options) {
    TCatalogue catalogue = TCatalogue::Load(
        options.catalogue.empty() ? subvane::ProgramDataFolder() / "sample-catalogue" : options.catalogue);
    if (options.filmUnits > 0)
        catalogue.GenerateFilms(options.filmUnits);
    TStateFolder stateFolder(options.state);
    TState state(stateFolder.path());
    TRequestLog log(options.log);

    // SIGINT and SIGTERM are taken by one thread that stops the server; every other thread
    // (the HTTP library's too) inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    TDevServer server(catalogue, state, log, options);
    int port = server.Bind(options.port);
    std::cout << port << std::endl;
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
    });
    std::exception_ptr failure;
    try {
        server.Run();
    } catch (...) {
        failure = std::current_exception();
    }
    ::kill(::getpid(), SIGTERM); // wakes the stopper when the server ended on its own
    stopper.join();
    if (failure)
        std::rethrow_exception(failure);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN); // a client that hangs up must not end the server
    TOptions options;
    try {
        options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::cerr << "subvane-devserver: " << e.what() << "\n\n" << kUsage;
        return 2;
    }
    if (options.help) {
        std::cout << kUsage;
        return 0;
    }
    try {
        return options.addAccount.empty() ? Serve(options) : AddAccount(options);
    } catch (const std::exception& e) {
        std::cerr << "subvane-devserver: " << e.what() << '\n';
        return 2;
    }
}
