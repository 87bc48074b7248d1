/*
 * Draws every picture of the movie search window in code, so no image files are needed. Each one
 * is built on its first call, kept in a function-local static, and returned by reference, so all
 * callers share one pixmap. Three helpers serve several of them: a vertical gradient tile with a
 * closing bottom line, a five-star strip, and a letter badge. Obrazek is the exception: it makes a
 * new pixmap on every call, from an RGB image.
 */
#include "ui/forms/WyszukiwarkaObrazki.h"

#include <QBitmap>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <array>
#include <cmath>
#include <numbers>

namespace subvane::forms {

namespace {

// The gradient runs top to bottom. The last row (height - 1) is then painted over with the line
// colour, so stacked tiles show one dividing line per tile.
QPixmap Gradient(int width, int height, const QColor& top, const QColor& bottom, const QColor& line) {
    QPixmap pixmap(width, height);
    QPainter p(&pixmap);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    p.fillRect(pixmap.rect(), gradient);
    p.setPen(line);
    p.drawLine(0, height - 1, width - 1, height - 1);
    return pixmap;
}

// The star has ten points that alternate between the outer radius and an inner one of 0.45 ×
// outer. They start straight up (-π/2) and step by π/5, which is 36°. For outer = 8.6 the inner
// radius is 3.87, and point 0 sits at (cx, cy - 8.6).
QPolygonF Star(QPointF centre, double outer) {
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        double radius = i % 2 ? outer * 0.45 : outer;
        double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        star << QPointF(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
    }
    return star;
}

// The stars have centres at x = 9.4 + 18.8·i, that is 9.4, 28.2, 47, 65.8 and 84.6. The last one
// reaches 84.6 + 8.6 = 93.2, inside the 94 width. The empty and the full strip share this
// geometry, so one drawn over the other lines up star by star.
QPixmap Stars(const QColor& fill, const QColor& outline) {
    QPixmap pixmap(94, 19);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(outline, 1.2));
    p.setBrush(fill);
    for (int i = 0; i < 5; ++i)
        p.drawPolygon(Star(QPointF(9.4 + i * 18.8, 10), 8.6));
    return pixmap;
}

// The 0.5 offset puts the 1-pixel antialiased outline on pixel centres. The outline is the fill
// colour darkened to 130 %, and the letter is drawn over it in 11 px bold white, centred.
QPixmap LetterIcon(QChar letter, const QColor& colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour.darker(130));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont font;
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(letter));
    return pixmap;
}

} // namespace

// The QImage only views the bitmap's buffer, with rows assumed packed at 3 bytes per pixel and no
// padding. The scaled copy is what outlives this call. Aspect is ignored, so any source is
// squeezed to exactly `size`.
QPixmap Obrazek(const TRgbImage& bitmap, QSize size) {
    const QImage image(bitmap.Pixels().data(), bitmap.Width(), bitmap.Height(), bitmap.Width() * 3,
                       QImage::Format_RGB888);
    return QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// Like every picture here, this is created on first use. That first call must come after the Qt
// application object exists, as for any QPixmap.
const QPixmap& TloGora() {
    static const QPixmap pixmap =
        Gradient(8, 70, QColor(0xe4, 0xee, 0xf8), QColor(0xc9, 0xda, 0xee), QColor(0x9d, 0xb4, 0xcf));
    return pixmap;
}

const QPixmap& TloWiersz() {
    static const QPixmap pixmap =
        Gradient(8, 76, QColor(0xff, 0xff, 0xff), QColor(0xf1, 0xf4, 0xf8), QColor(0xd6, 0xdd, 0xe6));
    return pixmap;
}

// The card is 54×65 with a border. A 30×25 strip sits at (12,20). Four 3×3 holes per side (y = 22,
// 28, 34, 40) and a 14×17 window are painted in the card colour, so they read as punched through.
const QPixmap& DomyslnaOkladka() {
    static const QPixmap pixmap = [] {
        QPixmap card(54, 65);
        card.fill(QColor(0xe9, 0xec, 0xf0));
        QPainter p(&card);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(0xb8, 0xc0, 0xca));
        p.drawRect(0, 0, 53, 64);
        // a film frame: a strip with its holes
        p.setBrush(QColor(0xc4, 0xcb, 0xd4));
        p.setPen(Qt::NoPen);
        p.drawRect(12, 20, 30, 25);
        p.setBrush(QColor(0xe9, 0xec, 0xf0));
        for (int y = 22; y < 44; y += 6) {
            p.drawRect(14, y, 3, 3);
            p.drawRect(37, y, 3, 3);
        }
        p.drawRect(20, 24, 14, 17);
        return card;
    }();
    return pixmap;
}

const QPixmap& GwiazdkiPuste() {
    static const QPixmap pixmap = Stars(QColor(0xee, 0xee, 0xee), QColor(0xb0, 0xb0, 0xb0));
    return pixmap;
}

const QPixmap& GwiazdkiPelne() {
    static const QPixmap pixmap = Stars(QColor(0xf5, 0xb3, 0x01), QColor(0xc2, 0x7c, 0x00));
    return pixmap;
}

const QPixmap& IkonaSubvane() {
    static const QPixmap pixmap = LetterIcon(QLatin1Char('S'), QColor(0x2e, 0x9d, 0x4c));
    return pixmap;
}

const QPixmap& IkonaSerwisu(TLinkSerwis serwis) {
    // The array is indexed by the service value itself, so `serwis` must be below
    // kLinkSerwisCount. Any slot not set below stays a null pixmap.
    static const std::array<QPixmap, kLinkSerwisCount> icons = [] {
        std::array<QPixmap, kLinkSerwisCount> made;
        made[ls_filmweb] = LetterIcon(QLatin1Char('F'), QColor(0x1f, 0x8a, 0x8a));
        made[ls_imdb] = LetterIcon(QLatin1Char('I'), QColor(0xd9, 0x6c, 0x1e));
        made[ls_fdb] = LetterIcon(QLatin1Char('D'), QColor(0x4a, 0x5a, 0x70));
        made[ls_stopklatka] = LetterIcon(QLatin1Char('K'), QColor(0x7b, 0x4b, 0xa8));
        made[ls_wp] = LetterIcon(QLatin1Char('W'), QColor(0xc2, 0x3b, 0x64));
        made[ls_onet] = LetterIcon(QLatin1Char('O'), QColor(0x2a, 0x62, 0xc4));
        return made;
    }();
    return icons[serwis];
}

const QPixmap& Pytajnik() {
    static const QPixmap pixmap = [] {
        QPixmap card(150, 200);
        card.fill(QColor(0xf2, 0xf5, 0xf9));
        QPainter p(&card);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x9d, 0xb4, 0xcf), 2, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(4, 4, 142, 192), 8, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x15, 0x4a, 0x8c));
        // The '?' box at 228 is this circle's bounding square, from 75 - 44 = 31 and 92 - 44 = 48
        // with side 88. That centres the mark in the circle.
        p.drawEllipse(QPointF(75, 92), 44, 44);
        QFont font;
        font.setPixelSize(62);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(31, 48, 88, 88), Qt::AlignCenter, QStringLiteral("?"));
        return card;
    }();
    return pixmap;
}

const QCursor& LinkCursor() {
    static const QCursor cursor = [] {
        QPixmap pixmap(24, 24);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // the usual arrow ...
        QPolygonF arrow;
        arrow << QPointF(1, 1) << QPointF(1, 15) << QPointF(4.5, 11.5) << QPointF(7, 17) << QPointF(9, 16)
              << QPointF(6.5, 10.5) << QPointF(11, 10.5);
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(Qt::black);
        p.drawPolygon(arrow);
        // ... with two chain links beside it
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x1f, 0x5f, 0xc0), 2));
        p.drawRoundedRect(QRectF(11, 14, 7, 4.5), 2.2, 2.2);
        p.drawRoundedRect(QRectF(15.5, 17.5, 7, 4.5), 2.2, 2.2);
        // The hot spot (1,1) is the arrow's tip at 242, so a click lands where the arrow points.
        return QCursor(pixmap, 1, 1);
    }();
    return cursor;
}

} // namespace subvane::forms
