#pragma once

#include "platform/MessageEndpoint.h"

#include <cstddef>
#include <deque>
#include <stop_token>
#include <string>

namespace subvane {

// Download outcomes for other programs' windows (-handle=), sent in the order given but off the main
// thread: a receiver that takes a message and never answers holds up the outcomes behind it (up to
// 30 s each), never the program. Main thread only. When the object goes, the message under way is
// stopped and the ones behind it are dropped.
class TWysylkaWynikow {
public:
    TWysylkaWynikow() = default;
    ~TWysylkaWynikow();
    TWysylkaWynikow(const TWysylkaWynikow&) = delete;
    TWysylkaWynikow& operator=(const TWysylkaWynikow&) = delete;

    // WMSendDataString(text, to, from), after the outcomes given before it.
    void Wyslij(std::string text, TWindowHandle to, TWindowHandle from);
    // Outcomes queued or under way.
    std::size_t Oczekujace() const { return kolejka_.size() + (wToku_.stop_possible() ? 1 : 0); }

private:
    void Nastepna();

    struct TWiadomosc {
        std::string text;
        TWindowHandle to, from;
    };
    std::deque<TWiadomosc> kolejka_;
    std::stop_source wToku_{std::nostopstate}; // the message under way
};

} // namespace subvane
