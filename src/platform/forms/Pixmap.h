#pragma once

#include "platform/Image.h"

#include <QPixmap>

namespace subvane::forms {

// A picture of the core as a pixmap. Pictures from the service are shown from what the core decoded
// (scaled down already), never decoded again from their bytes at full size.
QPixmap PixmapOf(const TRgbImage& image);

} // namespace subvane::forms
