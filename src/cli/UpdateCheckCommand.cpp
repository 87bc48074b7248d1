// subvane update-check: the manual update check for a terminal. One request that asks for the update
// information only; the verdict against this program's version goes to stdout.
#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/Printable.h"
#include "platform/Launcher.h"
#include "service/ApiSubvane.h"
#include "settings/Settings.h"

#include <iostream>
#include <string>

namespace subvane::cli {

int UpdateCheck(const Args& args) {
    if (!args.empty())
        throw UsageError{"nieznany argument \"" + args.front() + "\""};

    TApiSubvane api;
    api.SetmodeGetUpdateInfo(true);
    if (!api.Execute()) {
        std::cerr << "subvane update-check: " << Plain(NoAnswerMessage(api)) << '\n';
        return 2;
    }
    // The update information is all this request asks for: without it there is no verdict.
    if (const TBrokenPart* broken = api.BrokenPart(kModeGetUpdateInfo)) {
        std::cerr << "subvane update-check: odpowiedź serwisu nie zawiera poprawnej informacji o wersji: "
                  << Printable(broken->error) << '\n';
        return 2;
    }
    const TsvUpdateInfo& update = *api.updateInfo;
    if (!update.is_update_available) {
        std::cout << "Posiadasz aktualną wersję Subvane\n";
        return 0;
    }
    std::cout << "Dostępna nowa wersja: " << update.newest_version_nr << '\n';
    // Only a web address is offered; anything else the service sends is left out.
    if (IsWebAddress(update.newest_version_download_url))
        std::cout << Printable(update.newest_version_download_url) << '\n';
    return 0;
}

} // namespace subvane::cli
