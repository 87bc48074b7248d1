#pragma once

#include "platform/MessageEndpoint.h"

namespace subvane {

// How the outcome of a download is reported.
enum TSubAfterDlNotifyMode {
    NotifyByWindowBalloon = 0, // a result in the result balloon
    NotifyByTrayBalloon = 1,   // nothing
    NotifyAnotherProcess = 2,  // "Pobrano napisy" / "Nie znaleziono napisów" to another program's window
    NotifyMyProcess = 3,       // the same with the video path, to a window of this program (the queue)
};

struct tSubNotifyMode {
    TSubAfterDlNotifyMode Mode = NotifyByWindowBalloon;
    TWindowHandle Handle = 0;
    // Started by the program itself (a watched folder, the queue's retry), with nobody waiting for
    // it: no pages are opened in the browser and no question is asked; the results still show.
    bool Unattended = false;
};

// Whether a download starts from a video file or from a service hash.
enum TSubDownloadMode { DlFromFile = 0, DlFromHash = 1 };

} // namespace subvane
