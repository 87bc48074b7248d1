#pragma once

#include "platform/Desktop.h"
#include "platform/forms/WindowEndpoint.h"

#include <optional>
#include <string>
#include <vector>

namespace subvane::forms {

class TDownloadUi;
class TKolejkaFrm;
class TMovieFacts;
class TOpcjefrm;
class TSubtitlesFileSearcherFrm;
class TTrayMenu;

// The program's command lines: its own, once every window exists, and the ones later starts forward
// through the main window's endpoint, which this object keeps.
class TCommandLineDispatch {
public:
    // What the switches reach.
    struct TOkna {
        TDesktop& desktop;
        TDownloadUi& downloads;
        TMovieFacts& movieFacts;
        TSubtitlesFileSearcherFrm& upload;
        TKolejkaFrm& kolejka;
        TTrayMenu& menu;
        TOpcjefrm& opcje;
    };
    // Throws std::runtime_error when the endpoint cannot be made.
    explicit TCommandLineDispatch(TOkna okna);

    // The own command line (nothing) or a forwarded one; a forwarded line without arguments opens the
    // tray menu where the pointer is (the user started the program again to reach it).
    void CheckParams(const std::optional<std::vector<std::string>>& params);

    // The main window's handle, which the program's messages to other windows carry.
    TWindowHandle Handle() const { return endpoint_.Handle(); }

    // Started with -handle=: to report to another program's window.
    static bool StartedForAnotherProgram();

private:
    void Komentarz(const std::string& target);

    TOkna okna_;
    TWindowEndpoint endpoint_;
};

} // namespace subvane::forms
