#include "ui/ReportBadAssocation.h"

#include "settings/Settings.h"

namespace subvane {

std::string OpisSkojarzenia(const tReportBadAssoc& raport, const std::string& tytulFilmu) {
    return "Obecnie plik \"" + raport.VideoFileName + "\" jest skojarzony z filmem \"" + tytulFilmu + "\". " +
           "Jeśli uważasz, że plik ten jest źle skojarzony możesz zasugerować propozycję prawidłowego "
           "skojarzenia "
           "pliku, w tym celu kliknij w \"pytajnik\" poniżej.";
}

std::string BrakProponowanegoFilmu(const tReportBadAssoc& raport) {
    return "Proszę wybrać odpowiedni film opisujący plik:\r\n\r\n\"" + raport.VideoFileName + "\"";
}

void PrzygotujZgloszenie(TApiSubvane& api, const tReportBadAssoc& raport) {
    api.user_nick = Setting(ustawienia::nick);
    api.user_password = Setting(ustawienia::pass);
    api.SendReplaceFileAssocation(raport.FileHash, raport.MovieID, raport.VideoFileName);
}

TKomunikat WynikZgloszenia(bool odpowiedz, const TApiSubvane& api) {
    if (!odpowiedz)
        return {TKomunikat::Blad, "Wystąpił błąd podczas przesyłania raportu."};
    if (api.StatusReplaceFileAssocation)
        return {TKomunikat::Informacja,
                "Twoja propozycja nowego skojarzenia została przesłana do moderatora.", true};
    return {TKomunikat::Ostrzezenie,
            "Twoje porpozycja została odrzucona:\r\n\r\n" + api.ErrorReplaceFileAssocation};
}

} // namespace subvane
