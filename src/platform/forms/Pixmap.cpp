#include "platform/forms/Pixmap.h"

#include <QImage>

namespace subvane::forms {

QPixmap PixmapOf(const TRgbImage& image) {
    if (image.Empty())
        return {};
    const QImage view(image.Pixels().data(), image.Width(), image.Height(), image.Width() * 3,
                      QImage::Format_RGB888);
    return QPixmap::fromImage(view); // copies the pixels
}

} // namespace subvane::forms
