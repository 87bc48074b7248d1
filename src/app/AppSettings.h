#pragma once

#include <string>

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

} // namespace subvane
