#include "ui/forms/Row_result_frame.h"

#include "platform/forms/PlainText.h"
#include "ui/forms/WyszukiwarkaObrazki.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace subvane::forms {

namespace {

constexpr QRect kOkladka(QPoint(8, 5), TRow_result_frame::kRozmiarOkladki);
constexpr int kTekstX = 72;
constexpr int kLinia1 = 6, kLinia2 = 30, kLinia3 = 50; // tops of the three text lines
constexpr int kLinkiX = 440;                           // "Więcej o filmie:"
constexpr int kOdstepIkon = 21;
const QColor kEtykieta(0x5a, 0x64, 0x70);
const QColor kWartosc(0x1e, 0x24, 0x2c);
const QColor kTytul(0x15, 0x4a, 0x8c);

QString Tekst(const std::string& text) {
    return QString::fromStdString(text);
}

QString BrakDanych(const std::string& text) {
    return text.empty() ? QStringLiteral("brak danych") : Tekst(text);
}

QFont Pogrubiona(QFont font) {
    font.setBold(true);
    return font;
}

} // namespace

TRow_result_frame::TRow_result_frame(const TFilmItem& film, int tag, QWidget* parent)
    : QWidget(parent), film_(film), tag_(tag), okladka_(DomyslnaOkladka()),
      rodzaj_(film.serial ? QStringLiteral("Serial:") : QStringLiteral("Film:")),
      tytul_(Tekst(OpisTytulu(film))), gatunek_(BrakDanych(film.gatunek)), kraj_(BrakDanych(film.kraj)),
      gwiazdki_(film.ocena != 0), pelneSzerokosc_(SzerokoscGwiazdek(film.ocena, GwiazdkiPuste().width())) {
    setFixedHeight(kWysokosc);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
    Rozmiesc();
}

void TRow_result_frame::UstawOkladke(const QPixmap& okladka) {
    okladka_ = okladka;
    update(kOkladka);
}

void TRow_result_frame::resizeEvent(QResizeEvent*) {
    Rozmiesc();
}

// The title stands 5 pixels right of the kind, the stars 5 pixels right of the title; a title too long
// for the room before the links is cut short (its whole text is the row's hint).
void TRow_result_frame::Rozmiesc() {
    const QFontMetrics bold(Pogrubiona(font()));
    rodzajRect_ = QRect(kTekstX, kLinia1, bold.horizontalAdvance(rodzaj_), bold.height());
    const int tytulX = rodzajRect_.right() + 1 + 5;
    const int miejsce = std::max(40, width() - tytulX - 5 - GwiazdkiPuste().width() - 12);
    tytulWidoczny_ = bold.elidedText(tytul_, Qt::ElideRight, miejsce);
    tytulRect_ = QRect(tytulX, kLinia1, bold.horizontalAdvance(tytulWidoczny_), bold.height());
    gwiazdkiRect_ =
        QRect(QPoint(tytulRect_.right() + 1 + 5, kLinia1 + (bold.height() - 19) / 2), GwiazdkiPuste().size());
    setToolTip(tytulWidoczny_ == tytul_ ? QString() : PlainHint(tytul_));

    ikony_.clear();
    const int x = kLinkiX + QFontMetrics(font()).horizontalAdvance(QStringLiteral("Więcej o filmie:")) + 6;
    ikony_.push_back({std::nullopt, QRect(x, kLinia2, 16, 16)});
    int next = x + kOdstepIkon;
    for (TLinkSerwis serwis : IkonyLinkow(film_)) {
        ikony_.push_back({serwis, QRect(next, kLinia2, 16, 16)});
        next += kOdstepIkon;
    }
}

void TRow_result_frame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawTiledPixmap(rect(), TloWiersz());
    p.drawPixmap(kOkladka, okladka_);

    const QFont normal = font();
    const QFont bold = Pogrubiona(normal);
    p.setFont(bold);
    p.setPen(kWartosc);
    p.drawText(rodzajRect_, Qt::AlignLeft | Qt::AlignVCenter, rodzaj_);
    p.setPen(kTytul);
    p.drawText(tytulRect_, Qt::AlignLeft | Qt::AlignVCenter, tytulWidoczny_);
    if (gwiazdki_) {
        p.drawPixmap(gwiazdkiRect_.topLeft(), GwiazdkiPuste());
        p.drawPixmap(gwiazdkiRect_.topLeft(), GwiazdkiPelne(),
                     QRect(0, 0, pelneSzerokosc_, gwiazdkiRect_.height()));
    }

    p.setFont(normal);
    const QFontMetrics fm(normal);
    auto para = [&](int top, const QString& etykieta, const QString& wartosc) {
        p.setPen(kEtykieta);
        p.drawText(kTekstX, top + fm.ascent(), etykieta);
        p.setPen(kWartosc);
        p.drawText(kTekstX + fm.horizontalAdvance(etykieta) + 4, top + fm.ascent(), wartosc);
    };
    para(kLinia2, QStringLiteral("Gatunek:"), gatunek_);
    para(kLinia3, QStringLiteral("Produkcja:"), kraj_);
    p.setPen(kEtykieta);
    p.drawText(kLinkiX, kLinia2 + fm.ascent(), QStringLiteral("Więcej o filmie:"));
    for (const TIkona& ikona : ikony_)
        p.drawPixmap(ikona.rect.topLeft(), ikona.serwis ? IkonaSerwisu(*ikona.serwis) : IkonaSubvane());
}

const TRow_result_frame::TIkona* TRow_result_frame::IkonaPod(QPoint pos) const {
    for (const TIkona& ikona : ikony_)
        if (ikona.rect.contains(pos))
            return &ikona;
    return nullptr;
}

void TRow_result_frame::mousePressEvent(QMouseEvent* event) {
    wcisniety_ = event->button() == Qt::LeftButton;
}

void TRow_result_frame::mouseReleaseEvent(QMouseEvent* event) {
    if (!std::exchange(wcisniety_, false) || event->button() != Qt::LeftButton ||
        !rect().contains(event->position().toPoint()))
        return;
    if (const TIkona* ikona = IkonaPod(event->position().toPoint()))
        emit Link(tag_, ikona->serwis);
    else
        emit Wybrano(tag_);
}

void TRow_result_frame::mouseMoveEvent(QMouseEvent* event) {
    if (IkonaPod(event->position().toPoint()))
        setCursor(LinkCursor());
    else
        setCursor(Qt::PointingHandCursor);
}

bool TRow_result_frame::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const TIkona* ikona = IkonaPod(help->pos())) {
            QToolTip::showText(help->globalPos(),
                               ikona->serwis ? Tekst(std::string(LinkSerwisInfo(*ikona->serwis).site))
                                             : QStringLiteral("Subvane"),
                               this, ikona->rect);
            return true;
        }
    }
    return QWidget::event(event);
}

} // namespace subvane::forms
