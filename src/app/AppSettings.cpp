#include "app/AppSettings.h"

#include "app/ServerMessage.h"
#include "settings/Settings.h"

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

} // namespace subvane
