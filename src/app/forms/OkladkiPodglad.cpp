#include "app/forms/OkladkiPodglad.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace subvane::forms {
namespace {

constexpr int kWidth = 150, kHeight = 130;

void DrawFolder(QPainter& p) {
    const QColor back(0xd9, 0xa4, 0x2b), front(0xf3, 0xc4, 0x4f);
    QPainterPath tab;
    tab.addRoundedRect(QRectF(10, 14, 50, 20), 4, 4);
    p.fillPath(tab, back);
    QPainterPath body;
    body.addRoundedRect(QRectF(10, 24, 130, 96), 6, 6);
    p.fillPath(body, back);
    QLinearGradient light(0, 40, 0, 120);
    light.setColorAt(0, front.lighter(108));
    light.setColorAt(1, front);
    QPainterPath lid;
    lid.addRoundedRect(QRectF(10, 40, 130, 80), 6, 6);
    p.fillPath(lid, light);
}

// A poster: a night sky over hills, leaning out of the folder.
void DrawCover(QPainter& p, bool rating) {
    const QRectF poster(44, 8, 62, 90);
    p.save();
    p.translate(poster.center());
    p.rotate(-4);
    p.translate(-poster.center());
    p.fillRect(poster.adjusted(2, 2, 2, 2), QColor(0, 0, 0, 60));
    QLinearGradient sky(poster.topLeft(), poster.bottomLeft());
    sky.setColorAt(0, QColor(0x1b, 0x2a, 0x55));
    sky.setColorAt(1, QColor(0x5b, 0x3f, 0x8a));
    p.fillRect(poster, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf7, 0xe9, 0xb0));
    p.drawEllipse(QPointF(poster.left() + 44, poster.top() + 20), 7, 7);
    QPainterPath hills;
    hills.moveTo(poster.left(), poster.bottom() - 22);
    hills.quadTo(poster.left() + 20, poster.bottom() - 46, poster.left() + 38, poster.bottom() - 26);
    hills.quadTo(poster.left() + 52, poster.bottom() - 40, poster.right(), poster.bottom() - 30);
    hills.lineTo(poster.bottomRight());
    hills.lineTo(poster.bottomLeft());
    p.fillPath(hills, QColor(0x1e, 0x44, 0x3a));
    if (rating) {
        const QRectF strip(poster.left(), poster.bottom() - 16, poster.width(), 16);
        p.fillRect(strip, QColor(0, 0, 0, 170));
        QFont font = p.font();
        font.setPixelSize(11);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(0xff, 0xd2, 0x3c));
        p.drawText(strip, Qt::AlignCenter, QStringLiteral("★ 7,8/10"));
    }
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(poster);
    p.restore();
}

} // namespace

QPixmap PodgladOkladki(TPodgladOkladki kind) {
    QPixmap picture(kWidth, kHeight);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    DrawFolder(p);
    if (kind != TPodgladOkladki::Brak)
        DrawCover(p, kind == TPodgladOkladki::ZOcena);
    return picture;
}

} // namespace subvane::forms
