#include "ui/forms/PrzypiszFilm.h"

#include "ui/forms/wyszukiwarkaFrm.h"

#include <filesystem>

namespace subvane::forms {

TMessageKind RodzajKomunikatu(TKomunikat::TRodzaj rodzaj) {
    switch (rodzaj) {
    case TKomunikat::Blad:
        return TMessageKind::Error;
    case TKomunikat::Ostrzezenie:
        return TMessageKind::Warning;
    default:
        return TMessageKind::Information;
    }
}

void PrzypiszFilm(QWidget* balloon, const TWynikPoszukiwan& wynik, TwyszukiwarkaFrm& wyszukiwarka,
                  const TKonto& konto, std::function<void(const QPixmap&)> pokazOkladke) {
    if (!wynik.video_file || !konto.LoginGate())
        return;
    const std::string nazwa = std::filesystem::path(wynik.video_file->FileName()).filename().string();
    if (ShowMessage(TMessageKind::Information, InformacjaOPrzypisaniu(nazwa), TMessageButtons::OkCancel,
                    balloon) != TMessageAnswer::Ok)
        return;
    const std::string id = wyszukiwarka.wybierz_film_dla_pliku(nazwa);
    if (!WybranoFilm(id))
        return;
    auto api = std::make_shared<TApiSubvane>();
    PrzygotujPrzypisanie(*api, wynik.video_file->HashSubvane(), id);
    konto.Wyslij(
        balloon, api, [balloon, api, okladka = wyszukiwarka.wybrana_okladka, pokazOkladke](bool odpowiedz) {
            const TKomunikat komunikat = WynikPrzypisania(odpowiedz, *api);
            ShowMessage(RodzajKomunikatu(komunikat.rodzaj), komunikat.tekst, TMessageButtons::Ok, balloon);
            if (komunikat.przyjeto && pokazOkladke)
                pokazOkladke(okladka);
        });
}

} // namespace subvane::forms
