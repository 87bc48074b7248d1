#include "platform/forms/WindowLook.h"

#include <QScreen>
#include <QWidget>

namespace subvane::forms {

void CenterOnScreen(QWidget& window) {
    if (QScreen* where = window.screen())
        window.move(where->availableGeometry().center() - window.rect().center());
}

void Bold(QWidget& widget, double scale) {
    QFont font = widget.font();
    font.setBold(true);
    if (scale != 1.0)
        font.setPointSizeF(font.pointSizeF() * scale);
    widget.setFont(font);
}

QColor LinkColor() {
    return {0x1f, 0x5f, 0xa8};
}

void WhiteBackground(QWidget& window) {
    window.setAutoFillBackground(true);
    QPalette white = window.palette();
    white.setColor(QPalette::Window, Qt::white);
    window.setPalette(white);
}

} // namespace subvane::forms
