#include "ui/PrzypisanieFilmu.h"

#include "settings/Settings.h"

namespace subvane {

bool WybranoFilm(const std::string& id) {
    return !id.empty() && id != kWrocDoModeracji;
}

std::string InformacjaOPrzypisaniu(const std::string& nazwaPliku) {
    return "Dla pliku \"" + nazwaPliku +
           "\" nie został jeszcze przypisany żaden film, za chwilę pojawi się okienko z " +
           "możliwościa wyszukania odpowiedniego filmu dla pliku \"" + nazwaPliku + "\"." + "\r\n\r\n" +
           "Proszę wskazać film ze szczególną  uwagą ponieważ, po Twoim wskazaniu użytkownicy pobierający "
           "napisy "
           "dla \"" +
           nazwaPliku + "\", " +
           " będą widzieć szczegóły filmu oraz okładkę wskazaną wcześniej przez Ciebie." + "\r\n" + "\r\n" +
           "UWAGA: Wskazanie prawidłowej okładki premiowane jest 1 punktem w rankingu Subvane.";
}

void PrzygotujPrzypisanie(TApiSubvane& api, const std::string& hash, const std::string& movieId) {
    api.user_nick = Setting(ustawienia::nick);
    api.user_password = Setting(ustawienia::pass);
    api.SendAddFileAssocation(hash, movieId);
}

TKomunikat WynikPrzypisania(bool odpowiedz, const TApiSubvane& api) {
    if (!odpowiedz)
        return {TKomunikat::Blad, "Wystąpił błąd podczas przesyłania propozycji powiązania."};
    if (api.StatusFileAssocation)
        return {
            TKomunikat::Informacja,
            "Twoja propozycja powiązania została przesłana, zostanie zweryfikowana przez moderatora.\r\n\r\n"
            "Do Twojego konta został dodany 1 punkt.",
            true};
    return {TKomunikat::Blad,
            "Twoja poropozycja powiązania została odrzucona:\r\n\r\n" + api.ErrorFileAssocation};
}

} // namespace subvane
