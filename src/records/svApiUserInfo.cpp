/*
 * Fills the account record from the service's XML answer. LoadFromString and LoadFromStream parse
 * the text into the member XML document, Load takes its top-level "result" element, and
 * LoadFromElement copies the "konto", "napisy", "poprawki" and "filmy" groups into the fields. A
 * group whose element is missing is skipped, so its fields keep their earlier values.
 */
#include "records/svApiUserInfo.h"

namespace subvane {

void TApiUserInfo::LoadFromStream(std::string_view XMLtxt) {
    XML.LoadFromBytes(XMLtxt);
    Load();
}

void TApiUserInfo::LoadFromString(std::string_view ss) {
    if (ss.empty())
        return;
    LoadFromStream(ss);
}

void TApiUserInfo::Load() {
    LoadFromElement(XML.TopLevel("result"));
}

void TApiUserInfo::LoadFromElement(const TXmlElement& result) {
    wczytano_dane = false;
    const TXmlElement info = result.Child("user_info");
    if (!info)
        return;
    // The flag depends only on "status". The groups below are read even when the status is not
    // "success", so fields can change while the flag stays false.
    wczytano_dane = info.Child("status").Text() == "success";
    if (const TXmlElement konto = info.Child("konto")) {
        konto.ReadText("nick", nick);
        konto.ReadText("email", email);
        konto.ReadBool("vip", vip);
        konto.ReadInt32("miejsce", miejsce);
        konto.ReadInt32("punkty", punkty);
    }
    if (const TXmlElement napisy = info.Child("napisy")) {
        napisy.ReadInt32("pobrane", napisow_pobranych);
        napisy.ReadInt32("dodane", napisow_dodanych);
        napisy.ReadInt32("odrzucone_translatory_mod", napisow_odrzuconych_trans_mod);
        napisy.ReadInt32("odrzucone_translatory_zgloszenia", napisow_odrzuconych_trans_zglo);
        napisy.ReadInt32("odrzucone_napisy_moderacja", napisow_odrzuconych_mod);
        napisy.ReadInt32("odrzucone_napisy_zgloszenia", napisow_odrzuconych_zglo);
        napisy.ReadInt32("pobran", pobran_napisow);
    }
    if (const TXmlElement poprawki = info.Child("poprawki")) {
        poprawki.ReadInt32("zaakceptowane", poprawki_zakceptowane);
        poprawki.ReadInt32("odrzucone", poprawki_odrzucone);
    }
    if (const TXmlElement filmy = info.Child("filmy")) {
        filmy.ReadInt32("nowe_tytuly", filmy_dodane);
        filmy.ReadInt32("przypisane", filmy_powiazania);
        filmy.ReadInt32("linki", filmy_linki);
    }
}

} // namespace subvane
