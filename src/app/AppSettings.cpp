#include "app/AppSettings.h"

#include "app/ServerMessage.h"
#include "settings/Settings.h"

#include <algorithm>

namespace subvane {
namespace {

std::string PoradaKey(int k) {
    return "Porada" + std::to_string(k);
}

} // namespace

int PoliczUruchomienie() {
    const int runs = Setting(ustawienia::uruchomien);
    SetSetting(ustawienia::uruchomien, runs + 1);
    if (Setting(ustawienia::PierwszeUruchomienie) == 0)
        SetSetting(ustawienia::PierwszeUruchomienie, DayNumberToday());
    return runs;
}

int PoradaWyswietlen(int k) {
    return SettingsInifile().ReadInteger(ustawienia::Porady, PoradaKey(k) + "Wyswietlen", 0);
}
void SetPoradaWyswietlen(int k, int count) {
    SettingsInifile().WriteInteger(ustawienia::Porady, PoradaKey(k) + "Wyswietlen", count);
}
bool PoradaOtwarta(int k) {
    return SettingsInifile().ReadBool(ustawienia::Porady, PoradaKey(k), false);
}
void SetPoradaOtwarta(int k, bool opened) {
    SettingsInifile().WriteBool(ustawienia::Porady, PoradaKey(k), opened);
}

std::vector<TObserwowanyKatalog> ObserwowaneKatalogi() {
    const TProfileFile& ini = SettingsInifile();
    std::vector<TObserwowanyKatalog> katalogi;
    for (int n = 1;; ++n) {
        std::string katalog = ini.ReadString(ustawienia::obserwowane, "katalog" + std::to_string(n), "");
        if (katalog.empty())
            return katalogi;
        const int jezyk =
            ini.ReadInteger(ustawienia::obserwowane, "jezyk" + std::to_string(n), 0) == 1 ? 1 : 0;
        katalogi.push_back({std::move(katalog), jezyk});
    }
}

void ZapiszObserwowaneKatalogi(const std::vector<TObserwowanyKatalog>& katalogi) {
    TProfileFile& ini = SettingsInifile();
    int n = 1;
    for (const auto& k : katalogi) {
        ini.WriteString(ustawienia::obserwowane, "katalog" + std::to_string(n), k.katalog);
        ini.WriteInteger(ustawienia::obserwowane, "jezyk" + std::to_string(n), k.jezyk);
        ++n;
    }
    for (; ini.ValueExists(ustawienia::obserwowane, "katalog" + std::to_string(n)); ++n) {
        ini.DeleteKey(ustawienia::obserwowane, "katalog" + std::to_string(n));
        ini.DeleteKey(ustawienia::obserwowane, "jezyk" + std::to_string(n));
    }
}

int ZapytanNaMinute() {
    return std::clamp(Setting(ustawienia::zapytan_na_minute), kMinZapytanNaMinute, kMaxZapytanNaMinute);
}

} // namespace subvane
