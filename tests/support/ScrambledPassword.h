#pragma once

#include "platform/CodePage.h"
#include "platform/WideText.h"
#include "platform/XmlDocument.h"
#include "settings/Settings.h"

#include <string>

namespace subvane::test {

// The password as the program stores and sends it: each character XOR the mask, the code page's bytes,
// Base64 with a line break after every 76 characters.
inline std::string Scrambled(const std::string& password) {
    std::wstring wide = Utf8ToWide(password);
    for (auto& c : wide)
        c ^= static_cast<wchar_t>(ustawienia::maska_hasla.def);
    const std::string base64 = EncodeBase64(FromUtf8(WideToUtf8(wide), ustawienia::strona_kodowa.def));
    std::string lines;
    for (std::size_t i = 0; i < base64.size(); i += 76)
        lines += base64.substr(i, 76) + (base64.size() - i >= 76 ? "\r\n" : "");
    return lines;
}

} // namespace subvane::test
