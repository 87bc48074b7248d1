// Draws the skins "primary" and "ciemny" into resources/skins/: every picture a skin may hold, the
// three background bitmaps with their outlines cut by the transparent colour, two previews and a
// skin_settings.ini whose layout fits the pictures. Run by scripts/make-skins; the output is committed.
#include "ui/SkinKeys.h"
#include "ui/SkinPictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace subvane;
namespace sk = subvane::skorka;
using namespace subvane::skorka;

const QColor kTransparent(0xFF, 0xAE, 0xC9); // the skins' transparent colour, "#FFAEC9"
const QString kFont = QStringLiteral("DejaVu Sans");

struct Theme {
    QColor card, cardBorder, rowStripe, text, textMuted, header, headerNotFound, headerText, accent,
        accentText, iconGray, iconGrayText, starEmpty, starEmptyLine, starFull, stripText;
};

const Theme kLight{QColor(0xFFFFFF), QColor(0xB9C2CE), QColor(0xF3F5F8), QColor(0x1F2937),
                   QColor(0x5B6472), QColor(0x1E4E8C), QColor(0xB5470F), QColor(0xFFFFFF),
                   QColor(0x1E4E8C), QColor(0xFFFFFF), QColor(0xDCE0E6), QColor(0x6B7482),
                   QColor(0xE9ECF0), QColor(0xB7BEC8), QColor(0xF2A900), QColor(0xA3ACB9)};
const Theme kDark{QColor(0x22262D), QColor(0x454C57), QColor(0x2A2F37), QColor(0xE6E8EB),
                  QColor(0xA0A8B4), QColor(0x14171B), QColor(0x5A2A0C), QColor(0xF2F4F6),
                  QColor(0x3B82F6), QColor(0xFFFFFF), QColor(0x3A404A), QColor(0x9AA3AF),
                  QColor(0x333942), QColor(0x5C6470), QColor(0xF5B82E), QColor(0x5C6470)};

// Where everything goes; written to the ini as it is used for drawing.
struct Layout {
    int width, height, header, radius;
    int stripWidth, stripHeight, bannerLeft, bannerTop;
    QRect flag, cover, rating;
    QPoint reportCover, reportSubs, help, close;
    QSize bigArrow, smallArrow, closeSize, helpSize, icon, reportSubsSize, reportCoverSize, button;
    int nameLeft, nameTop, nameFont, counterTop, counterFont, nameMaxWidth;
    int captionLeft, columnN, widthN, columnF, widthF, columnsTop, rowTop, rowPitch, rowHeight, labelFont,
        arrowMargin;
    QRect bar;
    int iconsTop, iconsPitch;
    QPoint search, notification;
    int textTop;
    std::vector<QString> captions; // author, size, resolution, duration, frame rate, format
};

const Layout kPrimary{480,
                      240,
                      32,
                      10,
                      480,
                      72,
                      6,
                      6,
                      QRect(10, 8, 24, 16),
                      QRect(12, 42, 110, 150),
                      QRect(12, 202, 110, 20),
                      QPoint(100, 46),
                      QPoint(446, 198),
                      QPoint(426, 8),
                      QPoint(450, 7),
                      QSize(22, 22),
                      QSize(16, 16),
                      QSize(18, 18),
                      QSize(16, 16),
                      QSize(20, 20),
                      QSize(20, 20),
                      QSize(18, 18),
                      QSize(162, 30),
                      42,
                      8,
                      10,
                      5,
                      9,
                      372,
                      134,
                      246,
                      92,
                      362,
                      104,
                      40,
                      58,
                      18,
                      16,
                      8,
                      2,
                      QRect(246, 177, 220, 10),
                      198,
                      24,
                      QPoint(134, 146),
                      QPoint(304, 146),
                      44,
                      {QStringLiteral("Autor"), QStringLiteral("Rozmiar"), QStringLiteral("Rozdzielczość"),
                       QStringLiteral("Czas trwania"), QStringLiteral("Klatki/s"), QStringLiteral("Format")}};

const Layout kCompact{480,
                      200,
                      28,
                      8,
                      480,
                      70,
                      6,
                      5,
                      QRect(9, 7, 21, 14),
                      QRect(10, 36, 84, 116),
                      QRect(10, 158, 84, 16),
                      QPoint(76, 40),
                      QPoint(446, 172),
                      QPoint(430, 6),
                      QPoint(452, 5),
                      QSize(20, 20),
                      QSize(14, 14),
                      QSize(18, 18),
                      QSize(16, 16),
                      QSize(18, 18),
                      QSize(20, 20),
                      QSize(16, 16),
                      QSize(150, 26),
                      36,
                      6,
                      9,
                      4,
                      8,
                      384,
                      104,
                      204,
                      100,
                      330,
                      136,
                      34,
                      50,
                      17,
                      15,
                      7,
                      2,
                      QRect(204, 157, 262, 8),
                      172,
                      22,
                      QPoint(104, 116),
                      QPoint(264, 116),
                      38,
                      {QStringLiteral("Autor"), QStringLiteral("Rozmiar"), QStringLiteral("Rozdzielczość"),
                       QStringLiteral("Czas"), QStringLiteral("Klatki/s"), QStringLiteral("Format")}};

QFont Font(int pixels, bool bold = false) {
    QFont f(kFont);
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

QImage Transparent(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void Antialiased(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

QColor Mix(QColor a, QColor b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

QColor Alpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// Whether the pixel centre (x, y) lies inside a rectangle of the size with rounded corners.
bool InsideRounded(int x, int y, int w, int h, double r) {
    const double cx = x + 0.5, cy = y + 0.5;
    const double nx = std::clamp(cx, r, w - r), ny = std::clamp(cy, r, h - r);
    return (cx - nx) * (cx - nx) + (cy - ny) * (cy - ny) <= r * r;
}

// A background bitmap: the card drawn by `paint`, everything outside its rounded outline in the
// transparent colour exactly (so the window's region cuts it away without a fringe).
QImage Card(QSize size, double radius, const Theme& t, const std::function<void(QPainter&)>& paint) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(t.card);
    {
        QPainter p(&image);
        Antialiased(p);
        paint(p);
        p.setPen(QPen(t.cardBorder, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), radius - 0.5, radius - 0.5);
    }
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (!InsideRounded(x, y, size.width(), size.height(), radius))
                image.setPixelColor(x, y, kTransparent);
    return image.convertToFormat(QImage::Format_RGB888);
}

void Text(QPainter& p, QRect r, const QString& text, const QFont& font, QColor color,
          int flags = Qt::AlignLeft | Qt::AlignVCenter) {
    p.setFont(font);
    p.setPen(color);
    p.drawText(r, flags, text);
}

QImage Background(const Layout& l, const Theme& t, bool found) {
    return Card({l.width, l.height}, l.radius, t, [&](QPainter& p) {
        QPainterPath header;
        header.addRoundedRect(QRectF(0, 0, l.width, l.header + l.radius), l.radius, l.radius);
        p.fillPath(header, found ? t.header : t.headerNotFound);
        p.fillRect(QRect(0, l.header, l.width, l.radius + 1), t.card);
        // cover frame
        p.setPen(QPen(t.cardBorder, 1));
        p.setBrush(t.rowStripe);
        p.drawRect(QRectF(l.cover).adjusted(-1.5, -1.5, 0.5, 0.5));
        const int right = l.width - 12;
        const int iconsRowHeight = l.icon.height();
        Text(p, QRect(l.captionLeft, l.iconsTop, l.columnN - l.captionLeft, iconsRowHeight),
             QStringLiteral("Opisy filmu"), Font(l.labelFont + 3), t.textMuted);
        if (found) {
            Text(p, QRect(l.columnN, l.columnsTop, l.widthN, 14), QStringLiteral("NAPISY"),
                 Font(l.labelFont + 1, true), t.textMuted, Qt::AlignCenter);
            Text(p, QRect(l.columnF, l.columnsTop, l.widthF, 14), QStringLiteral("FILM"),
                 Font(l.labelFont + 1, true), t.textMuted, Qt::AlignCenter);
            for (std::size_t i = 0; i < l.captions.size(); ++i) {
                const int y = l.rowTop + static_cast<int>(i) * l.rowPitch;
                if (i % 2 == 1)
                    p.fillRect(QRect(l.captionLeft - 4, y - 1, right - l.captionLeft + 8, l.rowHeight + 2),
                               t.rowStripe);
                Text(p, QRect(l.captionLeft, y, l.columnN - l.captionLeft, l.rowHeight), l.captions[i],
                     Font(l.labelFont + 3), t.textMuted);
            }
            Text(p, QRect(l.captionLeft, l.bar.top() - 4, l.columnN - l.captionLeft, l.bar.height() + 8),
                 QStringLiteral("Wulgarność"), Font(l.labelFont + 3), t.textMuted);
        } else {
            Text(p, QRect(l.captionLeft, l.textTop, right - l.captionLeft, 22),
                 QStringLiteral("Nie znaleziono napisów"), Font(l.labelFont + 8, true), t.text);
            Text(p,
                 QRect(l.captionLeft, l.textTop + 26, right - l.captionLeft, l.search.y() - l.textTop - 30),
                 QStringLiteral("Nikt jeszcze nie dodał napisów do tego pliku. Poszukaj ich w serwisie "
                                "albo poproś o powiadomienie, gdy się pojawią."),
                 Font(l.labelFont + 3), t.textMuted, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        }
    });
}

QImage Strip(const Layout& l, const Theme& t) {
    return Card({l.stripWidth, l.stripHeight}, l.radius, t, [&](QPainter& p) {
        p.setPen(QPen(t.cardBorder, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(l.bannerLeft + 0.5, l.bannerTop + 0.5, 467, 59));
        Text(p, QRect(l.bannerLeft, l.bannerTop, 468, 60), QStringLiteral("Subvane"), Font(18, true),
             t.stripText, Qt::AlignCenter);
    });
}

enum class State { Normal, Over, Pressed, Disabled };

// A chevron pointing left or right, centred in `r`.
void Chevron(QPainter& p, QRectF r, bool right, QColor color, double width) {
    const double s = r.height() * 0.22;
    const QPointF c = r.center();
    const double dx = right ? s * 0.5 : -s * 0.5;
    QPainterPath path;
    path.moveTo(c.x() - dx, c.y() - s);
    path.lineTo(c.x() + dx, c.y());
    path.lineTo(c.x() - dx, c.y() + s);
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// The big paging arrows sit on the header: a white chevron in a ring.
QImage BigArrow(QSize size, bool right, State s, const Theme& t) {
    QImage image = Transparent(size);
    QPainter p(&image);
    Antialiased(p);
    const QRectF r = QRectF(QPointF(0, 0), size).adjusted(1, 1, -1, -1);
    const QColor fg = t.headerText;
    if (s != State::Disabled) {
        p.setPen(QPen(Alpha(fg, 110), 1.2));
        p.setBrush(s == State::Over ? Alpha(fg, 60) : s == State::Pressed ? Alpha(fg, 110) : Qt::transparent);
        p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    Chevron(p, s == State::Pressed ? r.translated(0, 0.5) : r, right,
            Alpha(fg, s == State::Disabled ? 90 : 255), 2.0);
    return image;
}

QImage SmallArrow(QSize size, bool right, State s, const Theme& t) {
    QImage image = Transparent(size);
    QPainter p(&image);
    Antialiased(p);
    const QRectF r = QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fg = t.textMuted;
    if (s != State::Normal) {
        p.setPen(Qt::NoPen);
        p.setBrush(s == State::Over ? Alpha(t.accent, 45) : t.accent);
        p.drawEllipse(r);
        fg = s == State::Over ? t.accent : t.accentText;
    }
    Chevron(p, r, right, fg, 1.6);
    return image;
}

QImage CloseButton(QSize size, State s, const Theme& t) {
    QImage image = Transparent(size);
    QPainter p(&image);
    Antialiased(p);
    const QRectF r = QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5);
    if (s != State::Normal) {
        p.setPen(Qt::NoPen);
        p.setBrush(s == State::Over ? QColor(0xE5484D) : QColor(0xB8262B));
        p.drawEllipse(r);
    }
    const double k = size.width() * 0.3;
    const QPointF c = r.center();
    p.setPen(QPen(t.headerText, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - k * 0.75, c.y() - k * 0.75), QPointF(c.x() + k * 0.75, c.y() + k * 0.75));
    p.drawLine(QPointF(c.x() + k * 0.75, c.y() - k * 0.75), QPointF(c.x() - k * 0.75, c.y() + k * 0.75));
    return image;
}

QImage HelpButton(QSize size, State s, const Theme& t) {
    QImage image = Transparent(size);
    QPainter p(&image);
    Antialiased(p);
    const QRectF r = QRectF(QPointF(0, 0), size).adjusted(0.75, 0.75, -0.75, -0.75);
    p.setPen(QPen(Alpha(t.headerText, 200), 1.3));
    p.setBrush(s == State::Over      ? Alpha(t.headerText, 60)
               : s == State::Pressed ? Alpha(t.headerText, 120)
                                     : Qt::transparent);
    p.drawEllipse(r);
    Text(p, r.toRect().translated(0, s == State::Pressed ? 1 : 0), QStringLiteral("?"),
         Font(size.height() - 5, true), t.headerText, Qt::AlignCenter);
    return image;
}

// A lettered badge for a movie site: no site's own colours or shapes, only its initials.
QImage SiteBadge(QSize size, const QString& letters, bool linked, State s, const Theme& t) {
    QImage image = Transparent(size);
    QPainter p(&image);
    Antialiased(p);
    QColor fill = linked ? t.accent : t.iconGray;
    QColor ink = linked ? t.accentText : t.iconGrayText;
    if (s == State::Over)
        fill = Mix(fill, QColor(Qt::white), linked ? 0.2 : 0.35);
    if (s == State::Pressed)
        fill = Mix(fill, QColor(Qt::black), 0.2);
    const QRectF r = QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, 4, 4);
    Text(p, r.toRect().translated(0, s == State::Pressed ? 1 : 0), letters,
         Font(letters.size() > 1 ? size.height() / 2 : size.height() * 3 / 5, true), ink, Qt::AlignCenter);
    return image;
}

QImage Flag(QSize size, bool polish, const Theme& t) {
    QImage image = Transparent(size);
    QPainter p(&image);
    Antialiased(p);
    const QRectF r(0, 0, size.width(), size.height());
    QPainterPath clip;
    clip.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    p.setClipPath(clip);
    if (polish) {
        p.fillRect(r, QColor(0xFFFFFF));
        p.fillRect(QRectF(0, r.height() / 2, r.width(), r.height() / 2), QColor(0xDC143C));
    } else {
        // A plain cross-and-saltire flag for English.
        const double w = r.width(), h = r.height();
        p.fillRect(r, QColor(0x1F3B8A));
        p.setPen(QPen(QColor(0xFFFFFF), h * 0.22));
        p.drawLine(QPointF(0, 0), QPointF(w, h));
        p.drawLine(QPointF(w, 0), QPointF(0, h));
        p.setPen(QPen(QColor(0xC8102E), h * 0.08));
        p.drawLine(QPointF(0, 0), QPointF(w, h));
        p.drawLine(QPointF(w, 0), QPointF(0, h));
        p.fillRect(QRectF(0, h * 0.36, w, h * 0.28), QColor(0xFFFFFF));
        p.fillRect(QRectF(w * 0.42, 0, w * 0.16, h), QColor(0xFFFFFF));
        p.fillRect(QRectF(0, h * 0.42, w, h * 0.16), QColor(0xC8102E));
        p.fillRect(QRectF(w * 0.455, 0, w * 0.09, h), QColor(0xC8102E));
    }
    p.setClipping(false);
    p.setPen(QPen(Alpha(t.headerText, 150), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    return image;
}

QPainterPath StarPath(QPointF c, double outer) {
    QPainterPath path;
    const double inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double rr = i % 2 ? inner : outer;
        const QPointF pt(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
        i ? path.lineTo(pt) : path.moveTo(pt);
    }
    path.closeSubpath();
    return path;
}

// Five stars across the rating bar; each star is two points of ten.
QImage Stars(QSize size, QColor fill, QColor line) {
    QImage image = Transparent(size);
    QPainter p(&image);
    Antialiased(p);
    const double step = size.width() / 5.0;
    const double outer = std::min(step, double(size.height())) * 0.5 - 1;
    for (int i = 0; i < 5; ++i) {
        p.setPen(QPen(line, 1));
        p.setBrush(fill);
        p.drawPath(StarPath(QPointF(step * (i + 0.5), size.height() / 2.0 + 0.5), outer));
    }
    return image;
}

QImage Placeholder(QSize size, bool invitation, const Theme& t) {
    QImage image = Transparent(size);
    QPainter p(&image);
    Antialiased(p);
    const QRectF r = QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(invitation ? QPen(t.accent, 1.2, Qt::DashLine) : QPen(t.cardBorder, 1));
    p.setBrush(t.rowStripe);
    p.drawRect(r);
    const QPointF c(r.center().x(), r.top() + r.height() * 0.38);
    const double s = size.width() * 0.16;
    if (invitation) {
        p.setPen(Qt::NoPen);
        p.setBrush(t.accent);
        p.drawEllipse(c, s, s);
        p.setPen(QPen(t.accentText, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(c.x() - s * 0.5, c.y()), QPointF(c.x() + s * 0.5, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - s * 0.5), QPointF(c.x(), c.y() + s * 0.5));
    } else {
        // a film frame
        p.setPen(QPen(t.textMuted, 1.4));
        p.setBrush(Qt::NoBrush);
        const QRectF frame(c.x() - s * 1.2, c.y() - s * 0.8, s * 2.4, s * 1.6);
        p.drawRoundedRect(frame, 2, 2);
        for (int i = 0; i < 4; ++i) {
            const double x = frame.left() + frame.width() * (i + 0.5) / 4 - 1.5;
            p.fillRect(QRectF(x, frame.top() + 2, 3, 2.5), t.textMuted);
            p.fillRect(QRectF(x, frame.bottom() - 4.5, 3, 2.5), t.textMuted);
        }
    }
    const QRect text(4, int(c.y() + s * 1.4), size.width() - 8, size.height() / 3);
    Text(p, text, invitation ? QStringLiteral("Kliknij, aby przypisać film") : QStringLiteral("Brak okładki"),
         Font(std::max(10, size.width() / 10)), invitation ? t.accent : t.textMuted,
         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap);
    return image;
}

// A wide button with a glyph and a caption (search, notification).
QImage TextButton(QSize size, const QString& caption, bool bell, State s, const Theme& t) {
    QImage image = Transparent(size);
    QPainter p(&image);
    Antialiased(p);
    QColor fill = t.accent;
    if (s == State::Over)
        fill = Mix(fill, QColor(Qt::white), 0.18);
    if (s == State::Pressed)
        fill = Mix(fill, QColor(Qt::black), 0.22);
    const QRectF r = QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, 5, 5);
    const double h = size.height();
    const double dy = s == State::Pressed ? 1 : 0;
    const QPointF g(h * 0.55, h / 2 + dy);
    p.setPen(QPen(t.accentText, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    if (bell) {
        QPainterPath path;
        path.moveTo(g.x() - h * 0.2, g.y() + h * 0.12);
        path.cubicTo(g.x() - h * 0.17, g.y() - h * 0.3, g.x() + h * 0.17, g.y() - h * 0.3, g.x() + h * 0.2,
                     g.y() + h * 0.12);
        path.closeSubpath();
        p.drawPath(path);
        p.drawPoint(QPointF(g.x(), g.y() + h * 0.22));
    } else {
        p.drawEllipse(QPointF(g.x() - h * 0.04, g.y() - h * 0.05), h * 0.15, h * 0.15);
        p.drawLine(QPointF(g.x() + h * 0.07, g.y() + h * 0.07), QPointF(g.x() + h * 0.2, g.y() + h * 0.2));
    }
    Text(p, QRect(int(h), int(dy), size.width() - int(h) - 6, size.height()), caption,
         Font(int(h * 0.42), true), t.accentText, Qt::AlignLeft | Qt::AlignVCenter);
    return image;
}

// The report buttons: "!" in a warning-coloured badge; the cover's sits on the picture itself.
QImage ReportButton(QSize size, bool onCover, State s) {
    QImage image = Transparent(size);
    QPainter p(&image);
    Antialiased(p);
    const QColor warning(0xD97706);
    const QRectF r = QRectF(QPointF(0, 0), size).adjusted(0.75, 0.75, -0.75, -0.75);
    QColor fill = onCover ? QColor(0, 0, 0, 150) : QColor(Qt::transparent);
    QColor ink = onCover ? QColor(Qt::white) : warning;
    if (s == State::Over) {
        fill = warning;
        ink = Qt::white;
    }
    if (s == State::Pressed) {
        fill = warning.darker(130);
        ink = Qt::white;
    }
    p.setPen(onCover ? QPen(Qt::NoPen) : QPen(warning, 1.3));
    p.setBrush(fill);
    if (onCover)
        p.drawEllipse(r);
    else
        p.drawRoundedRect(r, 4, 4);
    Text(p, r.toRect().translated(0, s == State::Pressed ? 1 : 0), QStringLiteral("!"),
         Font(size.height() * 2 / 3, true), ink, Qt::AlignCenter);
    return image;
}

const QColor kLevels[kBarLevels] = {QColor(0x2E9D57), QColor(0xD9A400), QColor(0xE67E22), QColor(0xD64545)};

QImage Bar(QSize size, int level, bool full, const Theme& t) {
    QImage image = Transparent(size);
    QPainter p(&image);
    Antialiased(p);
    const QColor c = kLevels[level - 1];
    const QRectF r = QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = size.height() / 2.0;
    if (full) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
    } else {
        p.setPen(QPen(Mix(c, t.card, 0.45), 1));
        p.setBrush(Mix(c, t.card, 0.85));
    }
    p.drawRoundedRect(r, radius, radius);
    return image;
}

// The sample result the previews show, drawn from the layout as the balloon would show it.
QImage Preview(const Layout& l, const Theme& t, bool found, const std::map<int, QImage>& pictures) {
    QImage image = Background(l, t, found).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&image);
        Antialiased(p);
        const auto put = [&](int picture, QPoint at) { p.drawImage(at, pictures.at(picture)); };
        put(found ? flag_pl : flag_pl2, l.flag.topLeft());
        Text(p, QRect(l.nameLeft, l.nameTop - 2, l.nameMaxWidth, l.nameFont + 10),
             QStringLiteral("Przykładowy film (2024)"), Font(l.nameFont + 4, true), t.headerText);
        put(help, l.help);
        put(sk::close, l.close);
        put(found ? cover : cover_set, l.cover.topLeft());
        put(rating_empty, l.rating.topLeft());
        p.drawImage(l.rating.topLeft(), pictures.at(rating_full), QRect(0, 0, l.rating.width() * 7 / 10, 99));
        for (int i = 0; i < kSkinSites; ++i)
            put(SiteIcon(static_cast<TSkinSite>(i), i < 3 ? TIconState::Color : TIconState::Gray),
                QPoint(l.columnN + i * l.iconsPitch, l.iconsTop));
        if (found) {
            const QString values[6][2] = {{QStringLiteral("Jan Kowalski"), {}},
                                          {QStringLiteral("700 MiB"), QStringLiteral("700 MiB")},
                                          {QStringLiteral("720x304"), QStringLiteral("720x304")},
                                          {QStringLiteral("01:41:07"), QStringLiteral("01:41:07")},
                                          {QStringLiteral("23,976"), QStringLiteral("23.976")},
                                          {QStringLiteral("MicroDVD"), QStringLiteral("AVI")}};
            for (int i = 0; i < 6; ++i) {
                const int y = l.rowTop + i * l.rowPitch;
                const int w = i == 0 ? l.columnF + l.widthF - l.columnN : l.widthN;
                Text(p, QRect(l.columnN, y, w, l.rowHeight), values[i][0], Font(l.labelFont + 4), t.text,
                     (i == 0 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
                Text(p, QRect(l.columnF, y, l.widthF, l.rowHeight), values[i][1], Font(l.labelFont + 4),
                     t.text, Qt::AlignCenter);
            }
            put(BarEmpty(1), l.bar.topLeft());
            p.drawImage(l.bar.topLeft(), pictures.at(BarFull(1)), QRect(0, 0, l.bar.width() / 5, 99));
            put(report_subs, l.reportSubs);
        } else {
            put(search, l.search);
            put(notyfication, l.notification);
        }
    }
    return image.scaled(image.size() * 2 / 3, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

std::map<int, QImage> Pictures(const Layout& l, const Theme& t) {
    std::map<int, QImage> m;
    const State states[] = {State::Normal, State::Over, State::Pressed, State::Disabled};
    for (int i = 0; i < 4; ++i) {
        m[arrow_left + i] = BigArrow(l.bigArrow, false, states[i], t);
        m[arrow_right + i] = BigArrow(l.bigArrow, true, states[i], t);
    }
    for (int i = 0; i < 3; ++i) {
        m[arrow_left2 + i] = SmallArrow(l.smallArrow, false, states[i], t);
        m[arrow_right2 + i] = SmallArrow(l.smallArrow, true, states[i], t);
        m[sk::close + i] = CloseButton(l.closeSize, states[i], t);
        m[help + i] = HelpButton(l.helpSize, states[i], t);
        m[notyfication + i] = TextButton(l.button, QStringLiteral("Powiadom mnie"), true, states[i], t);
        m[search + i] = TextButton(l.button, QStringLiteral("Szukaj w serwisie"), false, states[i], t);
        m[report_subs + i] = ReportButton(l.reportSubsSize, false, states[i]);
        m[report_cover + i] = ReportButton(l.reportCoverSize, true, states[i]);
    }
    m[cover] = Placeholder(l.cover.size(), false, t);
    m[cover_set] = Placeholder(l.cover.size(), true, t);
    m[rating_empty] = Stars(l.rating.size(), t.starEmpty, t.starEmptyLine);
    m[rating_full] = Stars(l.rating.size(), t.starFull, t.starFull.darker(115));
    m[rating_no_votes] = Stars(l.rating.size(), Qt::transparent, t.starEmptyLine);
    m[flag_pl] = m[flag_pl2] = Flag(l.flag.size(), true, t);
    m[flag_eng] = m[flag_eng2] = Flag(l.flag.size(), false, t);
    const QString letters[kSkinSites] = {QStringLiteral("S"),  QStringLiteral("I"), QStringLiteral("Fw"),
                                         QStringLiteral("FD"), QStringLiteral("W"), QStringLiteral("O"),
                                         QStringLiteral("Sk")};
    for (int site = 0; site < kSkinSites; ++site) {
        const auto at = [&](TIconState s) { return SiteIcon(static_cast<TSkinSite>(site), s); };
        m[at(TIconState::Gray)] = SiteBadge(l.icon, letters[site], false, State::Normal, t);
        m[at(TIconState::Gray_Over)] = SiteBadge(l.icon, letters[site], false, State::Over, t);
        m[at(TIconState::Gray_pressed)] = SiteBadge(l.icon, letters[site], false, State::Pressed, t);
        m[at(TIconState::Color)] = SiteBadge(l.icon, letters[site], true, State::Normal, t);
        m[at(TIconState::Color_Over)] = SiteBadge(l.icon, letters[site], true, State::Over, t);
        m[at(TIconState::Color_Pressed)] = SiteBadge(l.icon, letters[site], true, State::Pressed, t);
    }
    for (int level = 1; level <= kBarLevels; ++level) {
        m[BarEmpty(level)] = Bar(l.bar.size(), level, false, t);
        m[BarFull(level)] = Bar(l.bar.size(), level, true, t);
    }
    m[kSkinBitmap] = Background(l, t, true);
    m[kSkin2Bitmap] = Background(l, t, false);
    m[kTopBitmap] = Strip(l, t);
    return m;
}

QString Hex(QColor c) {
    return c.name(QColor::HexRgb).toUpper();
}

class IniWriter {
public:
    void Section(const char* name) { out_ += QStringLiteral("\n[%1]\n").arg(QString::fromLatin1(name)); }
    template <typename K, typename V> void Put(const K& key, const V& value) {
        Put(QString::fromUtf8(key.key.data(), qsizetype(key.key.size())), value);
    }
    void Put(const QString& key, const QString& value) { out_ += key + u'=' + value + u'\n'; }
    void Put(const QString& key, int value) { Put(key, QString::number(value)); }
    void Put(const QString& key, bool value) { Put(key, QString::number(value ? 1 : 0)); }
    void Put(const QString& key, const char* value) { Put(key, QString::fromUtf8(value)); }
    void Label(const skorka::TSkinLabel& label, QRect r, int font, QColor color, int align) {
        const QString p = QString::fromUtf8(label.prefix.data(), qsizetype(label.prefix.size()));
        Put(p + QStringLiteral("_show"), true);
        Put(p + QStringLiteral("_fontname"), kFont);
        Put(p + QStringLiteral("_kolor"), Hex(color));
        Put(p + QStringLiteral("_fontsize"), font);
        Put(p + QStringLiteral("_align"), align);
        Put(p + QStringLiteral("_autosize"), false);
        Put(p + QStringLiteral("_left"), r.left());
        Put(p + QStringLiteral("_top"), r.top());
        Put(p + QStringLiteral("_width"), r.width());
        Put(p + QStringLiteral("_height"), r.height());
    }
    const QString& Text() const { return out_; }

private:
    QString out_;
};

QString Ini(const char* title, const char* name, const Layout& l, const Theme& t) {
    namespace k = skorka;
    IniWriter w;
    w.Section("Informacje");
    w.Put(k::nazwa, title);
    w.Put(k::wersja, "1.0");
    w.Put(k::autor, "Zespół Subvane");
    w.Put(k::kontakt, "");
    w.Put(k::komunikator, "");
    w.Put(k::www, "");
    w.Section("znalazl");
    w.Put(k::okno_glowne_szerokosc, l.width);
    w.Put(k::okno_glowne_wysokosc, l.height);
    w.Put(k::reklama_szerokosc, l.stripWidth);
    w.Put(k::reklama_wysokosc, l.stripHeight);
    w.Put(k::reklama_na_gorze, true);
    w.Put(k::banner_left, l.bannerLeft);
    w.Put(k::banner_top, l.bannerTop);
    w.Put(k::przezroczystosc, true);
    w.Put(k::przezroczystosc_kolor, Hex(kTransparent));
    w.Put(k::przezroczystosc_top, true);
    w.Put(k::przezroczystosc_top_kolor, Hex(kTransparent));
    // file name and counter on the header
    w.Put(k::nazwa_pliku_show, true);
    w.Put(k::nazwa_pliku_fontname, kFont);
    w.Put(k::nazwa_pliku_kolor, Hex(t.headerText));
    w.Put(k::nazwa_pliku_bold, true);
    w.Put(k::nazwa_pliku_autosize, true);
    w.Put(k::nazwa_pliku_left, l.nameLeft);
    w.Put(k::nazwa_pliku_top, l.nameTop);
    w.Put(k::nazwa_pliku_fontsize, l.nameFont);
    w.Put(k::nazwa_pliku_maxwidth, l.nameMaxWidth);
    w.Put(k::nazwa_pliku_margines_strzalki, 6);
    w.Put(k::nazwa_pliku_over_kolor, Hex(t.headerText));
    w.Put(k::nazwa_pliku_over_bold, true);
    w.Put(k::nazwa_pliku_over_underline, true);
    w.Put(k::ilosc_plikow_wyswietlaj_zawsze, false);
    w.Put(k::ilosc_plikow_przy_nazwie, true);
    w.Put(k::ilosc_plikow_left, l.nameLeft);
    w.Put(k::ilosc_plikow_top, l.counterTop);
    w.Put(k::ilosc_plikow_fontname, kFont);
    w.Put(k::ilosc_plikow_kolor, Hex(t.headerText));
    w.Put(k::ilosc_plikow_fontsize, l.counterFont);
    w.Put(k::ilosc_plikow_align_pionowy, 1);
    w.Put(k::flaga_show, true);
    w.Put(k::flaga_left, l.flag.left());
    w.Put(k::flaga_top, l.flag.top());
    w.Put(k::help_left, l.help.x());
    w.Put(k::help_top, l.help.y());
    w.Put(k::X_left, l.close.x());
    w.Put(k::X_top, l.close.y());
    w.Put(k::x_width, l.closeSize.width());
    w.Put(k::x_height, l.closeSize.height());
    // cover column
    w.Put(k::okladka_show, true);
    w.Put(k::okladka_left, l.cover.left());
    w.Put(k::okladka_top, l.cover.top());
    w.Put(k::okladka_width, l.cover.width());
    w.Put(k::okladka_height, l.cover.height());
    w.Put(k::zglosOkladke_show, true);
    w.Put(k::zglosOkladke_left, l.reportCover.x());
    w.Put(k::zglosOkladke_top, l.reportCover.y());
    w.Put(k::ocena_filmu_show, true);
    w.Put(k::ocena_filmu_left, l.rating.left());
    w.Put(k::ocena_filmu_top, l.rating.top());
    w.Put(k::ocena_filmu_width, l.rating.width());
    w.Put(k::ocena_filmu_height, l.rating.height());
    w.Put(k::ocena_filmu_styl, 0);
    // comparison
    const skorka::TSkinLabel* rows[5][2] = {{&k::rozmiarN, &k::rozmiarF},
                                            {&k::rozdzN, &k::rozdzF},
                                            {&k::czasN, &k::czasF},
                                            {&k::fpsN, &k::fpsF},
                                            {&k::formatN, &k::formatF}};
    const int font = l.labelFont;
    w.Label(k::tlumacz, QRect(l.columnN, l.rowTop, l.columnF + l.widthF - l.columnN, l.rowHeight), font,
            t.text, 0);
    for (int i = 0; i < 5; ++i) {
        const int y = l.rowTop + (i + 1) * l.rowPitch;
        w.Label(*rows[i][0], QRect(l.columnN, y, l.widthN, l.rowHeight), font, t.text, 2);
        w.Label(*rows[i][1], QRect(l.columnF, y, l.widthF, l.rowHeight), font, t.text, 2);
    }
    for (const auto* margin :
         {&k::czasNStrzalkaLewa_margin, &k::czasNStrzalkaPrawa_margin, &k::FPSNStrzalkaLewa_margin,
          &k::FPSNStrzalkaPrawa_margin, &k::formatNStrzalkaLewa_margin, &k::FormatNStrzalkaPrawa_margin})
        w.Put(*margin, l.arrowMargin);
    w.Put(k::wulgarnosc_show, true);
    w.Put(k::wulgarnosc_left, l.bar.left());
    w.Put(k::wulgarnosc_top, l.bar.top());
    w.Put(k::wulgarnosc_width, l.bar.width());
    w.Put(k::wulgarnosc_height, l.bar.height());
    w.Put(k::zglosNapisy_show, true);
    w.Put(k::zglosNapisy_left, l.reportSubs.x());
    w.Put(k::zglosNapisy_top, l.reportSubs.y());
    for (int i = 0; i < kSkinSites; ++i) {
        w.Put(k::kIkonki[i].left, l.columnN + i * l.iconsPitch);
        w.Put(k::kIkonki[i].top, l.iconsTop);
    }
    // not found
    w.Put(k::wyszukiwanie_show, true);
    w.Put(k::wyszukiwanie_left, l.search.x());
    w.Put(k::wyszukiwanie_top, l.search.y());
    w.Put(k::powiadomienie_show, true);
    w.Put(k::powiadomienie_left, l.notification.x());
    w.Put(k::powiadomienie_top, l.notification.y());
    return QStringLiteral("; Skin \"%1\", drawn by resources/skin-generator (scripts/make-skins).\n")
               .arg(QString::fromLatin1(name)) +
           w.Text();
}

bool Save(const QImage& image, const QString& path) {
    if (image.save(path))
        return true;
    std::fprintf(stderr, "make-skins: cannot write %s\n", qPrintable(path));
    return false;
}

bool MakeSkin(const QString& root, const char* name, const char* title, const Layout& l, const Theme& t) {
    const QString folder = root + u'/' + QString::fromLatin1(name);
    QDir().mkpath(folder);
    const auto pictures = Pictures(l, t);
    bool ok = true;
    for (const auto& [picture, image] : pictures)
        ok &= Save(image, folder + u'/' + QString::fromStdString(SkinPictureFile(picture)));
    ok &= Save(Preview(l, t, true, pictures), folder + QStringLiteral("/preview1.png"));
    ok &= Save(Preview(l, t, false, pictures), folder + QStringLiteral("/preview2.png"));
    QFile ini(folder + QStringLiteral("/skin_settings.ini"));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "make-skins: cannot write %s\n", qPrintable(ini.fileName()));
        return false;
    }
    ini.write(Ini(title, name, l, t).toUtf8());
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_skins SKINS_FOLDER\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    bool ok = MakeSkin(root, "primary", "Subvane (jasna)", kPrimary, kLight);
    ok &= MakeSkin(root, "ciemny", "Ciemna, niska", kCompact, kDark);
    return ok ? 0 : 1;
}
