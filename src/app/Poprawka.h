#pragma once

#include "service/ApiSubvane.h"
#include "subtitles/MediaInfo.h"
#include "subtitles/svNapisy.h"

#include <memory>
#include <string>

namespace subvane {

// Improved subtitles a logged-in user gives back for a video: the video, the subtitle file and a
// short description of what was corrected (timing, a fuller translation, grammar and spelling). The
// service's moderators decide on it.
struct TPoprawka {
    std::string film;   // empty: no video chosen yet
    std::string napisy; // empty: no subtitle file chosen yet
    std::string opis;
};

// What stands in the way of sending, in the order it is checked, as the warning the user gets; empty
// when nothing does.
std::string SprawdzPoprawke(const TPoprawka& poprawka);

// The question asked before sending.
std::string PotwierdzeniePoprawki(const TPoprawka& poprawka);

// The warning for a subtitle file in a format the program does not know; such a file is not sent.
inline constexpr const char* kFormatNierozpoznany = "Format napisów nierozpoznany!";

// A correction ready to be sent: the video, its subtitles read at the video's frame rate, and the
// request, which points to both (keep them together until it has run).
struct TWysylkaPoprawki {
    explicit TWysylkaPoprawki(const TPoprawka& poprawka);
    TMediaInfo film;
    TNapisy napisy;
    TApiSubvane api;
};

// Reads the video and the subtitle file and fills the request with the stored login. nullptr when the
// subtitle format is unknown (kFormatNierozpoznany). Throws std::runtime_error when a file cannot be
// read.
std::unique_ptr<TWysylkaPoprawki> PrzygotujPoprawke(const TPoprawka& poprawka);

// The outcome of a sent correction, as the user is told it.
struct TWynikPoprawki {
    enum TRodzaj {
        Wyslana,   // accepted: waits for the moderators
        Odrzucona, // the service said why it would not take it
        Blad,      // no usable answer
    } rodzaj;
    std::string tekst;
};
TWynikPoprawki WynikPoprawki(bool answered, const TApiSubvane& api);

} // namespace subvane
