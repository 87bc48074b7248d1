#include "gamedownloader/forms/GameIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace subvane::gamedownloader::forms {

QIcon GameIcon() {
    QIcon icon;
    for (int size : {16, 22, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 64.0, size / 64.0);
        QPainterPath pad;
        pad.addRoundedRect(4, 22, 56, 26, 13, 13);
        pad.addEllipse(4, 30, 20, 28);
        pad.addEllipse(40, 30, 20, 28);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x5f, 0xa8));
        p.drawPath(pad.simplified());
        p.setBrush(Qt::white);
        p.drawRect(QRectF(10, 33, 14, 5));
        p.drawRect(QRectF(14.5, 28.5, 5, 14));
        p.drawEllipse(QPointF(44, 32), 3.5, 3.5);
        p.drawEllipse(QPointF(51, 39), 3.5, 3.5);
        p.setBrush(QColor(0x2e, 0x7d, 0x32));
        p.drawEllipse(QPointF(49, 14), 13, 13);
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(49, 6.5), QPointF(49, 20));
        p.drawPolyline(QPolygonF({QPointF(43, 15), QPointF(49, 21), QPointF(55, 15)}));
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace subvane::gamedownloader::forms
