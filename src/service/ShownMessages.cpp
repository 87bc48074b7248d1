/*
 * Records, per message address, whether the service's message was already shown.
 */
#include "service/ShownMessages.h"

#include "platform/Ascii.h"
#include "settings/Settings.h"
#include "subtitles/md5.h"

namespace subvane {
namespace {

// The address is lower-cased before hashing, so addresses differing only in case share one key.
std::string MsgKey(const std::string& address) {
    return MD5DigestToHex(MD5OfBytes(AsciiLower(address)));
}

} // namespace

bool MsgShown(const std::string& address, bool def) {
    return SettingsInifile().ReadBool(ustawienia::msg, MsgKey(address), def);
}

void SetMsgShown(const std::string& address, bool shown) {
    SettingsInifile().WriteBool(ustawienia::msg, MsgKey(address), shown);
}

} // namespace subvane
