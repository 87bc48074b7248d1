/*
 * Draws status badges, each a white glyph on a coloured disc, for the queue, the menus and
 * dialogs. Badge paints in 32 units scaled to the pixel size asked for. KolejkaStateIcon and
 * MenuStateIcon map a state index to a colour and glyph at 32 pixels, and Picture sizes a badge
 * for the screen's pixel ratio. Indexes outside each switch give an empty icon.
 */
#include "app/forms/StateIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace subvane::forms {
namespace {

enum class TGlyph { Clock, Tick, Cross, Lines, Dash, Exclamation, Info };

const QColor kGrey(0x8a, 0x8a, 0x8a), kGreen(0x2e, 0x9d, 0x3f), kRed(0xc8, 0x32, 0x2d),
    kBlue(0x2f, 0x6f, 0xc2), kOrange(0xe0, 0x8a, 0x1e);

// A white glyph on a coloured disc, drawn on a 32-unit square scaled to `pixels`.
QPixmap Badge(const QColor& colour, TGlyph glyph, int pixels) {
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // At 16 pixels the scale is 0.5, so the disc from 2 to 30 lands on 1 to 15.
    p.scale(pixels / 32.0, pixels / 32.0);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(2, 2, 28, 28));
    // One white, round-capped pen of width 4 serves every glyph, so drawPoint gives a round dot of
    // that width for Exclamation and Info.
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case TGlyph::Clock:
        p.drawLine(16, 16, 16, 8);
        p.drawLine(16, 16, 22, 19);
        break;
    case TGlyph::Tick: {
        QPainterPath tick;
        tick.moveTo(9, 16);
        tick.lineTo(14, 22);
        tick.lineTo(23, 10);
        p.drawPath(tick);
        break;
    }
    case TGlyph::Cross:
        p.drawLine(11, 11, 21, 21);
        p.drawLine(21, 11, 11, 21);
        break;
    case TGlyph::Lines: // a subtitle file
        p.drawLine(10, 11, 22, 11);
        p.drawLine(10, 16, 22, 16);
        p.drawLine(10, 21, 18, 21);
        break;
    case TGlyph::Dash:
        p.drawLine(10, 16, 22, 16);
        break;
    case TGlyph::Exclamation:
        p.drawLine(16, 8, 16, 18);
        p.drawPoint(QPointF(16, 23.5));
        break;
    case TGlyph::Info:
        p.drawPoint(QPointF(16, 9));
        p.drawLine(16, 14, 16, 23);
        break;
    }
    return pixmap;
}

} // namespace

QIcon KolejkaStateIcon(int index) {
    switch (index) {
    case 0:
        return QIcon(Badge(kGrey, TGlyph::Clock, 32));
    case 1:
        return QIcon(Badge(kGreen, TGlyph::Tick, 32));
    case 2:
        return QIcon(Badge(kRed, TGlyph::Cross, 32));
    case 3:
        return QIcon(Badge(kBlue, TGlyph::Lines, 32));
    default:
        return {};
    }
}

QIcon MenuStateIcon(int index) {
    switch (index) {
    case 0:
        return QIcon(Badge(kGreen, TGlyph::Tick, 32));
    case 1:
        return QIcon(Badge(kRed, TGlyph::Exclamation, 32));
    case 2:
        return QIcon(Badge(kGrey, TGlyph::Dash, 32));
    default:
        return {};
    }
}

namespace {

QPixmap Picture(const QColor& colour, TGlyph glyph, int size, qreal devicePixelRatio) {
    // For size 32 at ratio 1.5 the badge is painted at 48 pixels and tagged 1.5, so it lays out as
    // 32 logical pixels yet stays sharp.
    QPixmap picture = Badge(colour, glyph, qRound(size * devicePixelRatio));
    picture.setDevicePixelRatio(devicePixelRatio);
    return picture;
}

} // namespace

QPixmap MenuCheckPicture(bool ok, int size, qreal devicePixelRatio) {
    return ok ? Picture(kGreen, TGlyph::Tick, size, devicePixelRatio)
              : Picture(kOrange, TGlyph::Exclamation, size, devicePixelRatio);
}

QPixmap InfoPicture(int size, qreal devicePixelRatio) {
    return Picture(kBlue, TGlyph::Info, size, devicePixelRatio);
}

} // namespace subvane::forms
