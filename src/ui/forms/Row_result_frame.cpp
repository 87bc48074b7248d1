#include "ui/forms/Row_result_frame.h"

#include "platform/forms/PlainText.h"
#include "ui/forms/WyszukiwarkaObrazki.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace subvane::forms {

namespace {

constexpr QRect kOkladka(QPoint(8, 5), TRow_result_frame::kRozmiarOkladki);
constexpr int kTekstX = 72;   // the texts start right of the cover
constexpr int kMargines = 12; // kept free at the row's right end
constexpr int kIkona = 16;    // a link icon's side
constexpr int kIkonyMax = 7;  // the service's and six outside sites'
constexpr int kMinTekst = 40; // the least room a shortened text keeps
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

QString Wiecej() {
    return QStringLiteral("Więcej o filmie:");
}

// The tops and heights of the three lines of text: kind, title and stars; genre and the links;
// country. At the usual font sizes they are 6, 30 and 50.
struct TLinie {
    int top1, height1, top2, height2, top3, height3;

    explicit TLinie(const QFont& font) {
        const QFontMetrics fm(font), bold(Pogrubiona(font));
        top1 = 6;
        height1 = std::max(bold.height(), GwiazdkiPuste().height());
        top2 = top1 + height1 + 5;
        height2 = std::max(fm.height(), kIkona);
        top3 = top2 + height2 + 4;
        height3 = fm.height();
    }
    int Bottom() const { return top3 + height3 + 6; }
};

// "Więcej o filmie:" and room for every icon after it.
int SzerokoscLinkow(const QFontMetrics& fm) {
    return fm.horizontalAdvance(Wiecej()) + 6 + (kIkonyMax - 1) * TRow_result_frame::kOdstepIkon + kIkona;
}

} // namespace

int TRow_result_frame::Wysokosc(const QFont& font) {
    return std::max(kWysokosc, TLinie(font).Bottom());
}

int TRow_result_frame::MinimalnaSzerokosc(const QFont& font) {
    const QFontMetrics fm(font), bold(Pogrubiona(font));
    const int linia1 =
        bold.horizontalAdvance(QStringLiteral("Serial:")) + 5 + kMinTekst + 5 + GwiazdkiPuste().width();
    const int linia2 =
        fm.horizontalAdvance(QStringLiteral("Gatunek:")) + 4 + kMinTekst + kMargines + SzerokoscLinkow(fm);
    const int linia3 = fm.horizontalAdvance(QStringLiteral("Produkcja:")) + 4 + kMinTekst;
    return kTekstX + std::max({linia1, linia2, linia3}) + kMargines;
}

TRow_result_frame::TRow_result_frame(const TFilmItem& film, const QFont& font, int width)
    : font_(font), bold_(Pogrubiona(font)), width_(width), height_(Wysokosc(font)),
      rodzaj_(film.serial ? QStringLiteral("Serial:") : QStringLiteral("Film:")),
      tytul_(Tekst(OpisTytulu(film))), gatunek_(BrakDanych(film.gatunek)), kraj_(BrakDanych(film.kraj)),
      gwiazdki_(film.ocena != 0), pelneSzerokosc_(SzerokoscGwiazdek(film.ocena, GwiazdkiPuste().width())) {
    const TLinie linie(font);
    const QFontMetrics fm(font), bold(bold_);

    // The kind, then the title 5 pixels right of it, then the stars 5 pixels right of the title; a
    // title too long for the room is shortened.
    rodzajRect_ = QRect(kTekstX, linie.top1, bold.horizontalAdvance(rodzaj_), linie.height1);
    const int tytulX = rodzajRect_.right() + 1 + 5;
    const int miejsce = std::max(kMinTekst, width - tytulX - 5 - GwiazdkiPuste().width() - kMargines);
    tytulWidoczny_ = bold.elidedText(tytul_, Qt::ElideRight, miejsce);
    tytulRect_ = QRect(tytulX, linie.top1, bold.horizontalAdvance(tytulWidoczny_), linie.height1);
    gwiazdkiRect_ = QRect(QPoint(tytulRect_.right() + 1 + 5, linie.top1 + (linie.height1 - 19) / 2),
                          GwiazdkiPuste().size());

    // "Więcej o filmie:" and the icons at the right end, with room for all seven icons.
    const int linkiX = width - kMargines - SzerokoscLinkow(fm);
    linkiRect_ = QRect(linkiX, linie.top2, fm.horizontalAdvance(Wiecej()), linie.height2);
    const int iconY = linie.top2 + (linie.height2 - kIkona) / 2;
    int next = linkiRect_.right() + 1 + 6;
    ikony_.push_back({std::nullopt, QRect(next, iconY, kIkona, kIkona)});
    for (TLinkSerwis serwis : IkonyLinkow(film))
        ikony_.push_back({serwis, QRect(next += kOdstepIkon, iconY, kIkona, kIkona)});

    gatunekPara_ =
        Para(QStringLiteral("Gatunek:"), gatunek_,
             QRect(QPoint(kTekstX, linie.top2), QPoint(linkiX - kMargines, linie.top2 + linie.height2 - 1)));
    krajPara_ =
        Para(QStringLiteral("Produkcja:"), kraj_,
             QRect(QPoint(kTekstX, linie.top3), QPoint(width - kMargines, linie.top3 + linie.height3 - 1)));
}

// `line`: where the pair may go.
TRow_result_frame::TPara TRow_result_frame::Para(const QString& etykieta, const QString& wartosc,
                                                 QRect line) const {
    const QFontMetrics fm(font_);
    TPara p;
    p.etykietaTekst = etykieta;
    p.etykieta = QRect(line.left(), line.top(), fm.horizontalAdvance(etykieta), line.height());
    const int x = p.etykieta.right() + 1 + 4;
    p.wartoscWidoczna = fm.elidedText(wartosc, Qt::ElideRight, std::max(kMinTekst, line.right() + 1 - x));
    p.wartosc = QRect(x, line.top(), fm.horizontalAdvance(p.wartoscWidoczna), line.height());
    return p;
}

std::vector<TRow_result_frame::TElement> TRow_result_frame::Elementy() const {
    std::vector<TElement> e = {
        {kOkladka, {}},
        {rodzajRect_, rodzaj_, true},
        {tytulRect_, tytulWidoczny_, true},
        {gatunekPara_.etykieta, gatunekPara_.etykietaTekst},
        {gatunekPara_.wartosc, gatunekPara_.wartoscWidoczna},
        {krajPara_.etykieta, krajPara_.etykietaTekst},
        {krajPara_.wartosc, krajPara_.wartoscWidoczna},
        {linkiRect_, Wiecej()},
    };
    if (gwiazdki_)
        e.push_back({gwiazdkiRect_, {}});
    for (const TIkona& ikona : ikony_)
        e.push_back({ikona.rect, {}});
    return e;
}

const TRow_result_frame::TIkona* TRow_result_frame::IkonaPod(QPoint pos) const {
    for (const TIkona& ikona : ikony_)
        if (ikona.rect.contains(pos))
            return &ikona;
    return nullptr;
}

QString TRow_result_frame::Podpowiedz(QPoint pos) const {
    if (const TIkona* ikona = IkonaPod(pos))
        return ikona->serwis ? Tekst(std::string(LinkSerwisInfo(*ikona->serwis).site))
                             : QStringLiteral("Subvane");
    if (tytulRect_.contains(pos) && tytulWidoczny_ != tytul_)
        return PlainHint(tytul_);
    return {};
}

void TRow_result_frame::Rysuj(QPainter& p, const QPixmap& okladka) const {
    const QRect row(0, 0, width_, height_);
    p.drawTiledPixmap(row, height_ == TloWiersz().height() ? TloWiersz() : TloWiersz().scaled(8, height_));
    p.drawPixmap(kOkladka, okladka);

    p.setFont(bold_);
    p.setPen(kWartosc);
    p.drawText(rodzajRect_, Qt::AlignLeft | Qt::AlignVCenter, rodzaj_);
    p.setPen(kTytul);
    p.drawText(tytulRect_, Qt::AlignLeft | Qt::AlignVCenter, tytulWidoczny_);
    if (gwiazdki_) {
        p.drawPixmap(gwiazdkiRect_.topLeft(), GwiazdkiPuste());
        p.drawPixmap(gwiazdkiRect_.topLeft(), GwiazdkiPelne(),
                     QRect(0, 0, pelneSzerokosc_, gwiazdkiRect_.height()));
    }

    p.setFont(font_);
    for (const TPara* para : {&gatunekPara_, &krajPara_}) {
        p.setPen(kEtykieta);
        p.drawText(para->etykieta, Qt::AlignLeft | Qt::AlignVCenter, para->etykietaTekst);
        p.setPen(kWartosc);
        p.drawText(para->wartosc, Qt::AlignLeft | Qt::AlignVCenter, para->wartoscWidoczna);
    }
    p.setPen(kEtykieta);
    p.drawText(linkiRect_, Qt::AlignLeft | Qt::AlignVCenter, Wiecej());
    for (const TIkona& ikona : ikony_)
        p.drawPixmap(ikona.rect.topLeft(), ikona.serwis ? IkonaSerwisu(*ikona.serwis) : IkonaSubvane());
}

} // namespace subvane::forms
