/*
 * Draws the tray menu's pictures with QPainter on a transparent 32×32 pixmap. PopupMenuIcon turns
 * on antialiasing and hands the painter to Draw, which picks one drawing function per TMenuIcon.
 * The functions share a small palette and helpers for an arrow, a folder and a page of lines, all
 * in the grid's own units. Each function sets pen and brush before it draws, since the one before
 * may have changed them, and the functions that translate or rotate wrap that in save and restore.
 */
#include "app/forms/PopupMenuIcons.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace subvane::forms {
namespace {

const QColor kGreen(0x2e, 0x9d, 0x3f), kBlue(0x1f, 0x5f, 0xa8), kRed(0xc6, 0x2f, 0x2f),
    kGrey(0x55, 0x5b, 0x66), kFolder(0xe8, 0xb3, 0x3a), kPaper(0xfa, 0xfa, 0xf7);

// The pictures are drawn on a 32×32 grid and scaled by the menu.
void Arrow(QPainter& p, const QColor& color, bool up, qreal x, qreal top, qreal bottom) {
    // The arrow is a 6-wide shaft centred on x, with a 16-wide, 8-high head at top when up or at
    // bottom when down. For DrawPobierz (x 16, top 3, bottom 25), the shaft runs from y 3 to 17
    // and the head from 17 to 25. The shaft height is bottom minus top minus 8, so the span must
    // exceed 8.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const qreal head = 8;
    if (up) {
        p.drawPolygon(QPolygonF({{x - 8, top + head}, {x + 8, top + head}, {x, top}}));
        p.drawRect(QRectF(x - 3, top + head, 6, bottom - top - head));
    } else {
        p.drawRect(QRectF(x - 3, top, 6, bottom - top - head));
        p.drawPolygon(QPolygonF({{x - 8, bottom - head}, {x + 8, bottom - head}, {x, bottom}}));
    }
}

void Folder(QPainter& p) {
    // The outline is a darker shade of the fill. The tab runs from x 3 to 15 above a body that
    // spans y 12 to 27.
    p.setPen(QPen(kFolder.darker(130), 1.5));
    p.setBrush(kFolder);
    QPainterPath path;
    path.moveTo(3, 9);
    path.lineTo(12, 9);
    path.lineTo(15, 12);
    path.lineTo(29, 12);
    path.lineTo(29, 27);
    path.lineTo(3, 27);
    path.closeSubpath();
    p.drawPath(path);
}

void Page(QPainter& p) {
    p.setPen(QPen(kGrey, 1.5));
    p.setBrush(kPaper);
    p.drawRect(QRectF(7, 3, 18, 26));
    p.setPen(QPen(kGrey, 2));
    // Four lines, at y 10, 14, 18 and 22.
    for (int y = 10; y <= 22; y += 4)
        p.drawLine(QPointF(11, y), QPointF(21, y));
}

void DrawPobierz(QPainter& p) {
    p.setPen(QPen(kGrey, 3, Qt::SolidLine, Qt::RoundCap));
    // The bar at y 28 lies just below the arrow's tip at 25; DrawDodaj uses the same bar with the
    // arrow pointing up.
    p.drawLine(QPointF(6, 28), QPointF(26, 28));
    Arrow(p, kGreen, false, 16, 3, 25);
}

void DrawKatalog(QPainter& p) {
    Folder(p);
    Arrow(p, kGreen, false, 20, 2, 24);
}

void DrawDodaj(QPainter& p) {
    p.setPen(QPen(kGrey, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 28), QPointF(26, 28));
    Arrow(p, kBlue, true, 16, 3, 25);
}

void DrawPopraw(QPainter& p) {
    Page(p);
    p.save();
    // Drawn about its own origin: after moving to (21, 17) and turning 45°, the bar runs from -12
    // to 6 along its axis and the tip from 6 to 11. Save and restore keep the turn from reaching
    // later drawing.
    p.translate(21, 17);
    p.rotate(45);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf0, 0x9a, 0x2a));
    p.drawRect(QRectF(-3, -12, 6, 18));
    p.setBrush(kGrey);
    p.drawPolygon(QPolygonF({{-3, 6}, {3, 6}, {0, 11}}));
    p.restore();
}

void DrawKolejka(QPainter& p) {
    p.setPen(QPen(kBlue, 2.5));
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(16, 16), 12, 12);
    p.setPen(QPen(kGrey, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 16), QPointF(16, 8));
    p.drawLine(QPointF(16, 16), QPointF(22, 19));
}

void DrawTest(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{10, 16.5}, {14.5, 21}, {22.5, 11.5}}));
}

void DrawParametry(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kGrey);
    p.drawRoundedRect(QRectF(3, 6, 26, 20), 2, 2);
    p.setBrush(kPaper);
    // x takes 5, 10, 15, 20 and 25, giving five holes on each edge; the last ends at 28, inside
    // the body's edge at 29.
    for (int x = 5; x < 28; x += 5) {
        p.drawRect(QRectF(x, 8, 3, 3));
        p.drawRect(QRectF(x, 21, 3, 3));
    }
    p.setBrush(QColor(0x7f, 0xb2, 0xe8));
    p.drawRect(QRectF(7, 13, 18, 6));
}

void DrawSzukaj(QPainter& p) {
    p.setPen(QPen(kGrey, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 19), QPointF(28, 28));
    p.setPen(QPen(kBlue, 3));
    p.setBrush(QColor(0xdd, 0xea, 0xf8));
    p.drawEllipse(QPointF(13, 13), 9, 9);
}

void DrawOpcje(QPainter& p) {
    QPainterPath gear;
    // Sixteen points π/8 apart alternate between radius 14 (even i) and 10.5 (odd i), which gives
    // eight teeth. For example, i 0 is (30, 16) and i 1 is about (25.7, 20.0).
    for (int i = 0; i < 16; ++i) {
        const qreal angle = i * M_PI / 8;
        const qreal r = (i % 2 == 0) ? 14 : 10.5;
        const QPointF point(16 + r * std::cos(angle), 16 + r * std::sin(angle));
        i == 0 ? gear.moveTo(point) : gear.lineTo(point);
    }
    gear.closeSubpath();
    // The hub is a second subpath; under the path's default odd-even fill it is left as a hole.
    gear.addEllipse(QPointF(16, 16), 4.5, 4.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kGrey);
    p.drawPath(gear);
}

void DrawInfo(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 9.5), 2.3, 2.3);
    p.drawRoundedRect(QRectF(14, 13.5, 4, 11), 1.5, 1.5);
}

void DrawPomoc(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe0, 0x8a, 0x1e));
    p.drawEllipse(QPointF(16, 16), 13, 13);
    QFont font = p.font();
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("?"));
}

void DrawZaloguj(QPainter& p) {
    p.setPen(QPen(QColor(0xc9, 0x93, 0x1e), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // A ring of radius 6 ends at x 16, where the shaft starts; the two short lines hang from the
    // shaft at x 21 and 25.
    p.drawEllipse(QPointF(10, 16), 6, 6);
    p.drawLine(QPointF(16, 16), QPointF(29, 16));
    p.drawLine(QPointF(25, 16), QPointF(25, 21));
    p.drawLine(QPointF(21, 16), QPointF(21, 20));
}

void DrawWyloguj(QPainter& p) {
    p.setPen(QPen(kGrey, 2.5));
    p.setBrush(kPaper);
    p.drawRect(QRectF(4, 4, 14, 24));
    p.save(); // an arrow out of the door, to the right
    // After moving to (29, 16) and turning 90°, the up arrow drawn from 0 to 17 points right: its
    // tip lands at (29, 16) and its shaft ends at x 12, inside the rectangle.
    p.translate(29, 16);
    p.rotate(90);
    Arrow(p, kRed, true, 0, 0, 17);
    p.restore();
}

void DrawZakoncz(QPainter& p) {
    p.setPen(QPen(kRed, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree: the arc starts at 125° and runs 290°, which leaves a
    // 70° gap at the top where the vertical line goes.
    p.drawArc(QRectF(5, 6, 22, 22), 125 * 16, 290 * 16);
    p.drawLine(QPointF(16, 3), QPointF(16, 15));
}

void Draw(QPainter& p, TMenuIcon icon) {
    // Opis reuses the page helper with nothing added; a value outside these cases draws nothing
    // and leaves the pixmap transparent.
    switch (icon) {
    case TMenuIcon::Pobierz:
        return DrawPobierz(p);
    case TMenuIcon::Katalog:
        return DrawKatalog(p);
    case TMenuIcon::Dodaj:
        return DrawDodaj(p);
    case TMenuIcon::Popraw:
        return DrawPopraw(p);
    case TMenuIcon::Kolejka:
        return DrawKolejka(p);
    case TMenuIcon::Test:
        return DrawTest(p);
    case TMenuIcon::Opis:
        return Page(p);
    case TMenuIcon::Parametry:
        return DrawParametry(p);
    case TMenuIcon::Szukaj:
        return DrawSzukaj(p);
    case TMenuIcon::Opcje:
        return DrawOpcje(p);
    case TMenuIcon::Info:
        return DrawInfo(p);
    case TMenuIcon::Pomoc:
        return DrawPomoc(p);
    case TMenuIcon::Zaloguj:
        return DrawZaloguj(p);
    case TMenuIcon::Wyloguj:
        return DrawWyloguj(p);
    case TMenuIcon::Zakoncz:
        return DrawZakoncz(p);
    }
}

} // namespace

QIcon PopupMenuIcon(TMenuIcon icon) {
    QPixmap picture(32, 32);
    // Filled first because a new QPixmap's contents are undefined.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    Draw(p, icon);
    return QIcon(picture);
}

} // namespace subvane::forms
