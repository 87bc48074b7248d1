#pragma once

#include <string>
#include <vector>

namespace subvane {

// [msg]: one key per server message, the lower-case hex MD5 of its lower-cased address. Its default
// differs by reader (false where a download decides whether to show it, true in the message window).
bool MsgShown(const std::string& address, bool def);
void SetMsgShown(const std::string& address, bool shown);

// [Porady]: advice k (0..7): how often its balloon was shown, and whether the user opened it.
inline constexpr int kPoradyCount = 8;
int PoradaWyswietlen(int k);
void SetPoradaWyswietlen(int k, int count);
bool PoradaOtwarta(int k);
void SetPoradaOtwarta(int k, bool opened);

// The user is logged in when both the nick and the stored password form are set.
bool UstawionyLogin_i_Haslo();

// [obserwowane]: a watched folder and the language of its subtitles (0 Polish, 1 English).
struct TObserwowanyKatalog {
    std::string katalog;
    int jezyk = 0;
    bool operator==(const TObserwowanyKatalog&) const = default;
};
// katalog1/jezyk1, katalog2/jezyk2 ... up to the first N without a folder; a language other than 1
// reads as Polish.
std::vector<TObserwowanyKatalog> ObserwowaneKatalogi();
// Replaces the list (the keys of folders beyond it are removed).
void ZapiszObserwowaneKatalogi(const std::vector<TObserwowanyKatalog>& katalogi);

} // namespace subvane
