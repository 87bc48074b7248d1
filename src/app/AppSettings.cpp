#include "app/AppSettings.h"

#include "platform/Ascii.h"
#include "settings/Settings.h"
#include "subtitles/md5.h"

namespace subvane {
namespace {

std::string MsgKey(const std::string& address) {
    return MD5DigestToHex(MD5OfBytes(AsciiLower(address)));
}

std::string PoradaKey(int k) {
    return "Porada" + std::to_string(k);
}

} // namespace

bool MsgShown(const std::string& address, bool def) {
    return SettingsInifile().ReadBool(ustawienia::msg, MsgKey(address), def);
}
void SetMsgShown(const std::string& address, bool shown) {
    SettingsInifile().WriteBool(ustawienia::msg, MsgKey(address), shown);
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

bool UstawionyLogin_i_Haslo() {
    return !Setting(ustawienia::nick).empty() && !Setting(ustawienia::pass).empty();
}

} // namespace subvane
