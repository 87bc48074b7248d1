#pragma once

#include "platform/Desktop.h"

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

// Opens the advice page in the browser and marks the advice as opened, so it is not offered again.
void ShowVideoAdvice(TDesktop& desktop, TVideoAdvice porada);

} // namespace subvane
