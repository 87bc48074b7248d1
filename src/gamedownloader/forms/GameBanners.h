#pragma once

#include <QPixmap>

namespace subvane::gamedownloader::forms {

inline constexpr int kBannerWidth = 574;
inline constexpr int kBannerHeight = 150;

// The picture of bonus game 1 ("Odlotowa Farma") or 2 ("Cradle of Rome"), drawn here: a landscape
// on the right, the title and a download button on the left, in the same style for both.
QPixmap GameBanner(int game, qreal devicePixelRatio);

} // namespace subvane::gamedownloader::forms
