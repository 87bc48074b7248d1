#pragma once

#include "platform/XmlDocument.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace subvane {

// The account and its statistics from an answer (unit svApiUserInfo): "result"/"user_info".
// Integer fields are converted strictly: a text that is not a decimal integer raises ETextConvertError
// naming the element, and so does a "vip" that is not a Boolean text.
class TApiUserInfo {
public:
    TApiUserInfo() = default;

    // Loads the answer into XML and calls Load. Throws EXmlParseError when it is not well-formed.
    void LoadFromStream(std::string_view XMLtxt);
    // The same from text; an empty text does nothing at all (not even clearing wczytano_dane).
    void LoadFromString(std::string_view ss);
    // Reads XML into the fields.
    void Load();
    // Reads the fields from an answer's "result" element: the entry point for a client that already
    // holds the answer's document. Clears wczytano_dane first; a null handle reads nothing more.
    void LoadFromElement(const TXmlElement& result);

    std::string nick;
    std::string email;
    bool vip = false;
    bool wczytano_dane = false; // "status" is "success"
    std::int32_t miejsce = 0;
    std::int32_t punkty = 0;
    std::int32_t napisow_pobranych = 0;
    std::int32_t napisow_dodanych = 0;
    std::int32_t napisow_odrzuconych_trans_mod = 0;
    std::int32_t napisow_odrzuconych_trans_zglo = 0;
    std::int32_t napisow_odrzuconych_mod = 0;
    std::int32_t napisow_odrzuconych_zglo = 0;
    std::int32_t pobran_napisow = 0;
    std::int32_t poprawki_zakceptowane = 0;
    std::int32_t poprawki_odrzucone = 0;
    std::int32_t filmy_dodane = 0;
    std::int32_t filmy_powiazania = 0;
    std::int32_t filmy_linki = 0;
    TXmlDocument XML; // the last loaded answer
};

} // namespace subvane
