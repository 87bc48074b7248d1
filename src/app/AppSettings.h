#pragma once

#include <string>
#include <vector>

namespace subvane {

// Counts this start ([liczniki]): returns the number of starts before it, and keeps today as the
// first start's day when none is kept yet.
int PoliczUruchomienie();

// [Porady]: advice k (0..7): how often its balloon was shown, and whether the user opened it.
inline constexpr int kPoradyCount = 8;
int PoradaWyswietlen(int k);
void SetPoradaWyswietlen(int k, int count);
bool PoradaOtwarta(int k);
void SetPoradaOtwarta(int k, bool opened);

// [obserwowane]: a watched folder and the language of its subtitles (0 Polish, 1 English).
struct TObserwowanyKatalog {
    std::string katalog;
    int jezyk = 0;
    bool operator==(const TObserwowanyKatalog&) const = default;
};
// katalog1/jezyk1, katalog2/jezyk2 ... up to the first N without a folder; a language other than 1
// reads as Polish.
std::vector<TObserwowanyKatalog> ObserwowaneKatalogi();

// The limit of requests per minute for unattended work (setting zapytan_na_minute), within bounds:
// a value below 1 would stop the work for good, one above the maximum would flood the service.
inline constexpr int kMinZapytanNaMinute = 1;
inline constexpr int kMaxZapytanNaMinute = 600;
int ZapytanNaMinute();
// Replaces the list (the keys of folders beyond it are removed).
void ZapiszObserwowaneKatalogi(const std::vector<TObserwowanyKatalog>& katalogi);

} // namespace subvane
