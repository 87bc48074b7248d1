#pragma once

#include <QPixmap>

namespace subvane::forms {

// The options window's previews of a video folder: without a cover, with one, with one that carries
// the movie's rating.
enum class TPodgladOkladki { Brak, BezOceny, ZOcena };
QPixmap PodgladOkladki(TPodgladOkladki kind);

} // namespace subvane::forms
