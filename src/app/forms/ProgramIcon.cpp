/*
 * Builds the program icon by painting the same 64-unit bubble into pixmaps of six sizes, so QIcon
 * can pick a drawn size instead of scaling one.
 */
#include "app/forms/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace subvane::forms {

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 22, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The scale maps the 64-unit design onto each size, e.g. 0.25 for 16 pixels.
        p.scale(size / 64.0, size / 64.0);
        QPainterPath bubble;
        bubble.addRoundedRect(4, 6, 56, 40, 10, 10);
        bubble.moveTo(16, 44);
        bubble.lineTo(12, 58);
        bubble.lineTo(28, 44);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x5f, 0xa8));
        // simplified() merges the tail into the rounded box; without it, the odd-even rule would
        // leave their overlap between y 44 and 46 unfilled.
        p.drawPath(bubble.simplified());
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(15, 20, 49, 20);
        p.drawLine(15, 32, 39, 32);
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace subvane::forms
