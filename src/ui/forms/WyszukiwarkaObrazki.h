#pragma once

#include "platform/Image.h"
#include "service/svMovie.h"

#include <QCursor>
#include <QPixmap>

namespace subvane::forms {

// The movie search window's pictures, drawn here (the drawing is the resource).

// A picture of the core as a pixmap of `size`, stretched.
QPixmap Obrazek(const TRgbImage& bitmap, QSize size);

// "TloGora": the header's background tile, 8×70.
const QPixmap& TloGora();
// "TloWiersz": a result row's background tile, 8×76, with the line that parts rows.
const QPixmap& TloWiersz();
// A row's thumbnail until its cover arrives, 54×65.
const QPixmap& DomyslnaOkladka();
// Five rating stars, 94×19: empty (outlines) and full (filled); the full ones are shown cut to the rating.
const QPixmap& GwiazdkiPuste();
const QPixmap& GwiazdkiPelne();
// The 16×16 link icons: the service's and one per outside movie site (a letter on a colour of its own).
const QPixmap& IkonaSubvane();
const QPixmap& IkonaSerwisu(TLinkSerwis serwis);
// The wrong-association report's picture to click for another movie: a question mark, 150×200.
const QPixmap& Pytajnik();
// "LinkCursor": the pointer over a link icon.
const QCursor& LinkCursor();

} // namespace subvane::forms
