#pragma once

#include "platform/Desktop.h"

#include <optional>
#include <string>

namespace subvane {

// The explanatory video pages ("porady"); the numbers are the page's and the settings' keys.
enum TVideoAdvice {
    AdviceUpldSubs = 0,
    AdviceInterface = 1,
    AdviceNotFound = 2,
    AdviceAssociateFile = 3,
    AdviceDlSubs = 4,
    AdviceRank = 5,
    AdviceBadSubs = 6,
    AdviceSkins = 7,
};

// The advice page for the user `nick` (empty when not logged in).
std::string StronaPorady(TVideoAdvice porada, const std::string& nick);

// The tray balloon that offers an advice: "Kliknij w chmurkę, aby otworzyć poradę." under a title of
// its own, shown for 10 s.
struct TAdviceBalloon {
    std::string title;
    std::string text;
    int timeoutMs;
};

// The balloon's title for each advice ("Porada (video) - ...").
std::string TytulPorady(TVideoAdvice porada);

// Decides whether `porada` may be offered now: never once it was opened, and at most three times in
// all (the counts live in the settings, so this holds across starts). When it may, the offer is
// counted and the balloon to show is returned.
std::optional<TAdviceBalloon> OfferVideoAdvice(TVideoAdvice porada);

// Opens the advice page in the browser and marks the advice as opened, so it is not offered again.
void ShowVideoAdvice(TDesktop& desktop, TVideoAdvice porada);

} // namespace subvane
