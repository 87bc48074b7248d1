#include "platform/forms/WindowLook.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace subvane::forms {

void CenterOnScreen(QWidget& window) {
    QScreen* where = window.screen();
    if (!where)
        return;
    const QRect area = where->availableGeometry();
    const QSize frame = window.frameGeometry().size() - window.size(); // none before the window manager's
    window.resize(window.size().boundedTo(area.size() - frame));       // a window of fixed size keeps it
    const QSize outer = window.size() + frame;
    const QPoint middle = area.center() - QPoint(outer.width() / 2, outer.height() / 2);
    window.move(std::max(middle.x(), area.left()), std::max(middle.y(), area.top()));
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
