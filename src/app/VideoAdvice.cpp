#include "app/VideoAdvice.h"

#include "app/AppSettings.h"
#include "app/ServicePages.h"
#include "settings/Settings.h"

namespace subvane {

std::string StronaPorady(TVideoAdvice porada, const std::string& nick) {
    return ServicePageUrl("porady/",
                          {{"advice", std::to_string(static_cast<int>(porada))}, {"username", nick}});
}

std::string TytulPorady(TVideoAdvice porada) {
    switch (porada) {
    case AdviceUpldSubs:
        return "Porada (video) - dodawanie napisów";
    case AdviceInterface:
        return "Porada (video) - główne okno aplikacji";
    case AdviceNotFound:
        return "Porada (video) - program nie znalazł napisów? Nic straconego!";
    case AdviceAssociateFile:
        return "Porada (video) - przypisywanie plików";
    case AdviceDlSubs:
        return "Porada (video) - pobieranie napisów";
    case AdviceRank:
        return "Porada (video) - ranking Subvane";
    case AdviceBadSubs:
        return "Porada (video) - błędne napisy";
    case AdviceSkins:
        return "Porada (video) - zmiana wyglądu Subvane";
    }
    return {};
}

std::optional<TAdviceBalloon> OfferVideoAdvice(TVideoAdvice porada) {
    const int k = static_cast<int>(porada);
    const int offered = PoradaWyswietlen(k);
    if (PoradaOtwarta(k) || offered > 2)
        return std::nullopt;
    SetPoradaWyswietlen(k, offered + 1);
    return TAdviceBalloon{TytulPorady(porada), "Kliknij w chmurkę, aby otworzyć poradę.", 10000};
}

void ShowVideoAdvice(TDesktop& desktop, TVideoAdvice porada) {
    desktop.OpenUrl(StronaPorady(porada, Setting(ustawienia::nick)));
    SetPoradaOtwarta(static_cast<int>(porada), true);
}

} // namespace subvane
