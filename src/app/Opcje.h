#pragma once

#include "records/svApiUserInfo.h"
#include "settings/Settings.h"

#include <array>
#include <span>
#include <string>

namespace subvane {

// The lists the options window offers. A number setting stores the item's index, a text setting
// the item's text.
inline constexpr std::array<const char*, 2> kJezykiNapisow = {"Polskim", "Angielskim"};
inline constexpr std::array<const char*, 5> kFormatyNapisow = {"Oryginalnym", "SRT (SubRip)", "mDVD", "MPL2",
                                                               "TMPlayer"};
inline constexpr std::array<const char*, 6> kKodowaniaNapisow = {"ANSI",  "Unicode", "Unicode Big Endian",
                                                                 "UTF-8", "UTF-7",   "ASCII (bez ogonków) "};
inline constexpr std::array<const char*, 5> kRozszerzeniaNapisow = {"txt", "srt", "sub", "sbt", "dat"};
inline constexpr std::array<const char*, 2> kKlikniecieNazwy = {"Uruchomienie filmu w odtwarzaczu",
                                                                "Wskazanie filmu w eksploratorze Windows"};

// A setting that the window offers as a list, with that list.
struct TListaOpcji {
    TAnyKey key;
    std::span<const char* const> items;
};
std::span<const TListaOpcji> ListyOpcji();

// The values `key` may hold as the window offers them ("0", "1", ... or the texts); empty when the
// window offers no list for it.
std::vector<std::string> DozwoloneWartosci(const TAnyKey& key);

// The index of `value` in `items`, or -1 when it is none of them (the list then shows no selection).
int IndeksWartosci(std::span<const char* const> items, const std::string& value);

// The folder for videos on CD/DVD: when it is switched on but the folder no longer exists, both
// settings are cleared, so a download asks where to save instead of failing.
void SprawdzKatalogCD();

// What the account page shows after a statistics request.
enum class TWidokKonta {
    Zalogowany,    // the statistics of the stored login
    Wylogowany,    // the service refused the stored login: it is forgotten
    BezOdpowiedzi, // no answer about the account: the login is kept, the statistics show "-"
    Nieaktualny,   // the answer is about a login that is no longer stored: it changes nothing
};
// `answered`: the request got an answer; `info`: the user record it carried, if any (none without
// "user_info"); `nick` and `pass`: the login the request carried.
TWidokKonta WidokKonta(bool answered, const TApiUserInfo* info, const std::string& nick,
                       const std::string& pass);

} // namespace subvane
