#pragma once

#include "service/ApiSubvane.h"
#include "ui/PrzypisanieFilmu.h"

#include <string>

namespace subvane {

// A report that a video file is associated with the wrong movie, with the movie proposed instead.
struct tReportBadAssoc {
    std::string VideoFileName; // the file's name as the balloon shows it
    std::string MovieID;       // the movie proposed; empty until chosen
    std::string FileHash;      // the video's service hash
};

// The explanation above the two pictures: which movie the file is associated with now, and what to do.
std::string OpisSkojarzenia(const tReportBadAssoc& raport, const std::string& tytulFilmu);
// The warning when "Wyślij propozycję" is pressed before a movie was chosen.
std::string BrakProponowanegoFilmu(const tReportBadAssoc& raport);
// The request: the stored login and the proposed replacement.
void PrzygotujZgloszenie(TApiSubvane& api, const tReportBadAssoc& raport);
// What the user is told once the request ended; `odpowiedz` is what Execute returned. The window
// stays open only after an error of the exchange (the user may try again).
TKomunikat WynikZgloszenia(bool odpowiedz, const TApiSubvane& api);

} // namespace subvane
