#pragma once

#include "ui/WyszukiwanieFilmow.h"

#include <QFont>
#include <QPixmap>
#include <QRect>

#include <optional>
#include <vector>

class QPainter;

namespace subvane::forms {

// One match of the movie search as its row shows it: cover thumbnail, kind and title, rating stars,
// genre, country and the link icons, placed for the row's width and font. The results list paints its
// rows through it and asks it what lies under the pointer; no row is a widget of its own.
class TRow_result_frame {
public:
    // The height of a row at the usual font sizes; a larger font makes rows taller.
    static constexpr int kWysokosc = 76;
    static constexpr QSize kRozmiarOkladki{54, 65};
    // The link icons stand this far apart, left to right.
    static constexpr int kOdstepIkon = 21;

    // The height of every row at `font`, and the narrowest a row may be with every text keeping some
    // room.
    static int Wysokosc(const QFont& font);
    static int MinimalnaSzerokosc(const QFont& font);

    TRow_result_frame(const TFilmItem& film, const QFont& font, int width);

    // What the row shows, by the names of the labels it stands for (the title whole, also when it is
    // shown shortened).
    QString RodzajFilmu_Label() const { return rodzaj_; }
    QString Tytul_Label() const { return tytul_; }
    QString Gatunek_Label() const { return gatunek_; }
    QString kraj_Label() const { return kraj_; }
    // The rating stars: both hidden without a rating; the full ones are cut to the rating.
    bool GwiazdkiWidoczne() const { return gwiazdki_; }
    QRect GwiazdkiPuste_image() const { return gwiazdkiRect_; }
    int GwiazdkiPelneSzerokosc() const { return pelneSzerokosc_; }
    // Where each link icon is: the service's first (no site), then the outside sites with a link.
    struct TIkona {
        std::optional<TLinkSerwis> serwis;
        QRect rect;
    };
    const std::vector<TIkona>& Ikony() const { return ikony_; }
    // Every text as it is drawn (shortened where it must be), and every picture (no text), with its
    // place in the row.
    struct TElement {
        QRect rect;
        QString tekst;
        bool pogrubiony = false;
    };
    std::vector<TElement> Elementy() const;

    // The link icon at `pos` (row coordinates), or null.
    const TIkona* IkonaPod(QPoint pos) const;
    // The hint at `pos`: an icon's site, the whole title where it is shortened; empty elsewhere.
    QString Podpowiedz(QPoint pos) const;
    // Paints the row with its top left at the painter's origin.
    void Rysuj(QPainter& p, const QPixmap& okladka) const;

private:
    // A label and its value on one line, the value shortened to end before `right`.
    struct TPara {
        QRect etykieta, wartosc;
        QString etykietaTekst, wartoscWidoczna;
    };
    TPara Para(const QString& etykieta, const QString& wartosc, QRect line) const;

    QFont font_, bold_;
    int width_, height_;
    QString rodzaj_, tytul_, gatunek_, kraj_;
    QString tytulWidoczny_; // shortened to the room there is
    QRect rodzajRect_, tytulRect_, gwiazdkiRect_, linkiRect_;
    TPara gatunekPara_, krajPara_;
    bool gwiazdki_;
    int pelneSzerokosc_;
    std::vector<TIkona> ikony_;
};

} // namespace subvane::forms
