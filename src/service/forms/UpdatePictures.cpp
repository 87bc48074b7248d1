#include "service/forms/UpdatePictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace subvane::forms {

QPixmap UpdateBackground(int width, int height, int headerHeight) {
    QPixmap pixmap(width, height);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient page(0, 0, 0, height);
    page.setColorAt(0, QColor(0xfd, 0xfe, 0xff));
    page.setColorAt(1, QColor(0xee, 0xf2, 0xf7));
    p.fillRect(pixmap.rect(), page);
    QLinearGradient header(0, 0, 0, headerHeight);
    header.setColorAt(0, QColor(0xe4, 0xee, 0xf9));
    header.setColorAt(1, QColor(0xd3, 0xe3, 0xf4));
    p.fillRect(0, 0, width, headerHeight, header);
    QLinearGradient band(0, 0, width, 0);
    band.setColorAt(0, QColor(0x1f, 0x5f, 0xa8));
    band.setColorAt(1, QColor(0x3d, 0x86, 0xd1));
    p.fillRect(0, 0, width, 4, band);
    p.setPen(QColor(0xb9, 0xcd, 0xe4));
    p.drawLine(0, headerHeight, width, headerHeight);
    // The update sign at the header's right end.
    const int size = 40;
    p.drawPixmap(width - size - 18, (headerHeight - size) / 2 + 2, UpdateIcon().pixmap(size, size));
    return pixmap;
}

QIcon UpdateIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 32.0, size / 32.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2e, 0x9a, 0x4f));
        p.drawEllipse(QRectF(1, 1, 30, 30));
        // Two arcs with arrow heads, each turning clockwise.
        p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        const QRectF ring(8, 8, 16, 16);
        p.drawArc(ring, 100 * 16, 140 * 16);
        p.drawArc(ring, 280 * 16, 140 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        QPainterPath head;
        head.moveTo(22.5, 5.5);
        head.lineTo(27.5, 12.5);
        head.lineTo(19.0, 12.0);
        head.closeSubpath();
        p.drawPath(head);
        p.translate(32, 32);
        p.rotate(180);
        p.drawPath(head);
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace subvane::forms
