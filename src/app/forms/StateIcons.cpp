#include "app/forms/StateIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace subvane::forms {

QIcon KolejkaStateIcon(int index) {
    static const QColor kColours[] = {QColor(0x8a, 0x8a, 0x8a), QColor(0x2e, 0x9d, 0x3f),
                                      QColor(0xc8, 0x32, 0x2d), QColor(0x2f, 0x6f, 0xc2)};
    if (index < 0 || index > 3)
        return {};
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kColours[index]);
    p.drawEllipse(2, 2, 28, 28);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (index) {
    case 0: // a clock: waiting
        p.drawLine(16, 16, 16, 8);
        p.drawLine(16, 16, 22, 19);
        break;
    case 1: { // a tick
        QPainterPath tick;
        tick.moveTo(9, 16);
        tick.lineTo(14, 22);
        tick.lineTo(23, 10);
        p.drawPath(tick);
        break;
    }
    case 2: // a cross
        p.drawLine(11, 11, 21, 21);
        p.drawLine(21, 11, 11, 21);
        break;
    case 3: // lines of text: a subtitle file
        p.drawLine(10, 11, 22, 11);
        p.drawLine(10, 16, 22, 16);
        p.drawLine(10, 21, 18, 21);
        break;
    }
    return QIcon(pixmap);
}

} // namespace subvane::forms
