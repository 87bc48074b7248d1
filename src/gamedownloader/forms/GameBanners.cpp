#include "gamedownloader/forms/GameBanners.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace subvane::gamedownloader::forms {

namespace {

struct TBannerText {
    QString title;
    QString tagline;
    QColor shade;      // behind the text, fading to the right
    QColor accent;     // the button and the small heading
    QColor accentText; // text on the button
};

void Sun(QPainter& p, QPointF centre, qreal radius, QColor colour) {
    QRadialGradient glow(centre, radius * 2.4);
    QColor halo = colour;
    halo.setAlpha(110);
    glow.setColorAt(0, halo);
    glow.setColorAt(1, Qt::transparent);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, radius * 2.4, radius * 2.4);
    p.setBrush(colour);
    p.drawEllipse(centre, radius, radius);
}

void Cloud(QPainter& p, qreal x, qreal y, qreal scale) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawEllipse(QRectF(x, y + 6 * scale, 44 * scale, 16 * scale));
    p.drawEllipse(QRectF(x + 10 * scale, y, 22 * scale, 18 * scale));
    p.drawEllipse(QRectF(x + 22 * scale, y + 3 * scale, 16 * scale, 14 * scale));
}

void FarmScene(QPainter& p) {
    QLinearGradient sky(0, 0, 0, kBannerHeight);
    sky.setColorAt(0, QColor(0x5d, 0xb8, 0xf0));
    sky.setColorAt(0.75, QColor(0xd4, 0xef, 0xff));
    p.fillRect(QRect(0, 0, kBannerWidth, kBannerHeight), sky);
    Sun(p, {508, 36}, 17, QColor(0xff, 0xd5, 0x4a));
    Cloud(p, 372, 22, 1.0);
    Cloud(p, 530, 66, 0.7);

    QPainterPath far;
    far.moveTo(180, kBannerHeight);
    far.cubicTo(300, 88, 420, 112, 574, 84);
    far.lineTo(574, kBannerHeight);
    p.setBrush(QColor(0x9c, 0xcc, 0x65));
    p.drawPath(far);

    // Barn and silo on the far hill.
    p.setBrush(QColor(0xb0, 0xbe, 0xc5));
    p.drawRect(QRectF(500, 64, 18, 44));
    p.drawEllipse(QRectF(500, 57, 18, 14));
    p.setBrush(QColor(0xc6, 0x28, 0x28));
    p.drawRect(QRectF(430, 78, 62, 34));
    p.setBrush(QColor(0x8e, 0x1c, 0x1c));
    p.drawPolygon(QPolygonF({QPointF(424, 80), QPointF(461, 54), QPointF(498, 80)}));
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    const QRectF door(450, 92, 22, 20);
    p.drawRect(door);
    p.drawLine(door.topLeft(), door.bottomRight());
    p.drawLine(door.topRight(), door.bottomLeft());
    p.drawRect(QRectF(456, 66, 10, 8));

    QPainterPath near;
    near.moveTo(120, kBannerHeight);
    near.cubicTo(260, 104, 430, 142, 574, 112);
    near.lineTo(574, kBannerHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x55, 0x8b, 0x2f));
    p.drawPath(near);

    // A fence along the near hill.
    p.setPen(QPen(QColor(255, 255, 255, 230), 2.5, Qt::SolidLine, Qt::RoundCap));
    for (int x = 300; x <= 420; x += 15)
        p.drawLine(QPointF(x, 120), QPointF(x, 136));
    p.drawLine(QPointF(300, 124), QPointF(420, 124));
    p.drawLine(QPointF(300, 131), QPointF(420, 131));
}

void RomeScene(QPainter& p) {
    QLinearGradient sky(0, 0, 0, kBannerHeight);
    sky.setColorAt(0, QColor(0x3d, 0x1f, 0x5c));
    sky.setColorAt(0.45, QColor(0xc2, 0x3a, 0x5f));
    sky.setColorAt(0.8, QColor(0xff, 0x8a, 0x50));
    sky.setColorAt(1, QColor(0xff, 0xc8, 0x7a));
    p.fillRect(QRect(0, 0, kBannerWidth, kBannerHeight), sky);
    Sun(p, {470, 110}, 40, QColor(0xff, 0xe0, 0x82));

    const QColor silhouette(0x2b, 0x13, 0x30);
    p.setPen(Qt::NoPen);
    p.setBrush(silhouette);
    // A temple: steps, six columns, the beam and the gable.
    p.drawRect(QRectF(352, 120, 140, 8));
    p.drawRect(QRectF(358, 113, 128, 7));
    for (int i = 0; i < 6; ++i)
        p.drawRect(QRectF(366 + i * 22, 74, 9, 39));
    p.drawRect(QRectF(358, 64, 128, 10));
    p.drawPolygon(QPolygonF({QPointF(354, 64), QPointF(422, 38), QPointF(490, 64)}));

    // An aqueduct running off to the right.
    QPainterPath aqueduct;
    aqueduct.addRect(QRectF(494, 76, 80, 56));
    QPainterPath arches;
    arches.setFillRule(Qt::WindingFill); // an arch is its pillar gap and its round top together
    for (int x = 500; x < 574; x += 24) {
        arches.addRect(QRectF(x, 98, 16, 34));
        arches.addEllipse(QRectF(x, 90, 16, 16));
    }
    p.drawPath(aqueduct.subtracted(arches));

    // Cypresses and the ground.
    for (const QRectF& tree : {QRectF(312, 70, 12, 60), QRectF(328, 82, 10, 48), QRectF(532, 60, 11, 30)})
        p.drawEllipse(tree);
    QPainterPath ground;
    ground.moveTo(160, kBannerHeight);
    ground.cubicTo(300, 124, 430, 132, 574, 126);
    ground.lineTo(574, kBannerHeight);
    p.drawPath(ground);
}

void TitleAndButton(QPainter& p, const TBannerText& text) {
    QLinearGradient shade(0, 0, 360, 0);
    QColor strong = text.shade;
    strong.setAlpha(225);
    QColor soft = text.shade;
    soft.setAlpha(150);
    shade.setColorAt(0, strong);
    shade.setColorAt(0.6, soft);
    shade.setColorAt(1, Qt::transparent);
    p.fillRect(QRect(0, 0, 360, kBannerHeight), shade);

    QFont font = QApplication::font();
    font.setBold(true);
    font.setPixelSize(11);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    p.setFont(font);
    p.setPen(text.accent);
    p.drawText(QPointF(24, 34), QStringLiteral("GRA BONUSOWA"));

    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    font.setPixelSize(30);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QPointF(22, 69), text.title);

    font.setBold(false);
    font.setPixelSize(13);
    p.setFont(font);
    p.setPen(QColor(255, 255, 255, 225));
    p.drawText(QPointF(24, 90), text.tagline);

    font.setBold(true);
    p.setFont(font);
    const QString label = QStringLiteral("Pobierz i zainstaluj");
    const qreal labelWidth = QFontMetricsF(font).horizontalAdvance(label);
    const QRectF button(24, 104, labelWidth + 52, 30);
    p.setPen(Qt::NoPen);
    p.setBrush(text.accent);
    p.drawRoundedRect(button, 15, 15);
    // A downward arrow before the words.
    p.setPen(QPen(text.accentText, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal ax = button.left() + 20;
    p.drawLine(QPointF(ax, button.top() + 8), QPointF(ax, button.bottom() - 9));
    p.drawPolyline(QPolygonF({QPointF(ax - 5, button.bottom() - 14), QPointF(ax, button.bottom() - 9),
                              QPointF(ax + 5, button.bottom() - 14)}));
    p.drawLine(QPointF(ax - 6, button.bottom() - 6), QPointF(ax + 6, button.bottom() - 6));
    p.setPen(text.accentText);
    p.drawText(button.adjusted(36, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, label);
}

} // namespace

QPixmap GameBanner(int game, qreal devicePixelRatio) {
    QPixmap banner(QSize(kBannerWidth, kBannerHeight) * devicePixelRatio);
    banner.setDevicePixelRatio(devicePixelRatio);
    QPainter p(&banner);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (game == 1) {
        FarmScene(p);
        TitleAndButton(p, {QStringLiteral("Odlotowa Farma"), QStringLiteral("Poprowadź własne gospodarstwo"),
                           QColor(0x1b, 0x43, 0x1e), QColor(0xff, 0xd5, 0x4a), QColor(0x33, 0x24, 0x0a)});
    } else {
        RomeScene(p);
        TitleAndButton(p, {QStringLiteral("Cradle of Rome"), QStringLiteral("Odbuduj starożytny Rzym"),
                           QColor(0x2b, 0x10, 0x33), QColor(0xff, 0xb7, 0x4d), QColor(0x3e, 0x1a, 0x12)});
    }
    return banner;
}

} // namespace subvane::gamedownloader::forms
