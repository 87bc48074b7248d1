#include "app/Opcje.h"

#include <algorithm>
#include <filesystem>

namespace subvane {

std::span<const TListaOpcji> ListyOpcji() {
    using namespace ustawienia;
    static const TListaOpcji lists[] = {
        {&jezyk, kJezykiNapisow},
        {&format_napisow, kFormatyNapisow},
        {&kodowanie_napisow, kKodowaniaNapisow},
        {&rozszerzenieMicroDVD, kRozszerzeniaNapisow},
        {&rozszerzenieSRT, kRozszerzeniaNapisow},
        {&rozszerzenieMPL2, kRozszerzeniaNapisow},
        {&rozszerzenieTMPlayer, kRozszerzeniaNapisow},
        {&nazwa_pliku_klikniecie, kKlikniecieNazwy},
        {&nazwa_pliku_podwojne_klikniecie, kKlikniecieNazwy},
    };
    return lists;
}

std::vector<std::string> DozwoloneWartosci(const TAnyKey& key) {
    std::vector<std::string> values;
    for (const TListaOpcji& list : ListyOpcji()) {
        if (list.key != key)
            continue;
        const bool byIndex = std::holds_alternative<const TIntKey*>(key);
        for (std::size_t i = 0; i < list.items.size(); ++i)
            values.push_back(byIndex ? std::to_string(i) : std::string(list.items[i]));
    }
    return values;
}

int IndeksWartosci(std::span<const char* const> items, const std::string& value) {
    const auto found = std::find(items.begin(), items.end(), value);
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

void SprawdzKatalogCD() {
    std::error_code ec;
    if (Setting(ustawienia::domyslny_katalog_on) &&
        !std::filesystem::is_directory(Setting(ustawienia::domyslny_katalog), ec)) {
        SetSetting(ustawienia::domyslny_katalog, std::string());
        SetSetting(ustawienia::domyslny_katalog_on, false);
    }
}

TWidokKonta WidokKonta(bool answered, const TApiUserInfo* info, const std::string& nick,
                       const std::string& pass) {
    if (nick != Setting(ustawienia::nick) || pass != Setting(ustawienia::pass))
        return TWidokKonta::Nieaktualny; // a refresh for the login stored now is on its way
    if (answered && info && info->wczytano_dane)
        return TWidokKonta::Zalogowany;
    if (answered && info)
        return TWidokKonta::Wylogowany;
    return TWidokKonta::BezOdpowiedzi;
}

} // namespace subvane
