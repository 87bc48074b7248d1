#pragma once

#include "ui/WyszukiwanieFilmow.h"

#include <QPixmap>
#include <QWidget>

#include <optional>
#include <vector>

namespace subvane::forms {

// One match of the movie search: cover thumbnail, kind and title, rating stars, genre, country and the
// link icons. A single painted widget (no child widgets), so long result lists stay cheap to scroll.
class TRow_result_frame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWysokosc = 76;
    static constexpr QSize kRozmiarOkladki{54, 65};

    TRow_result_frame(const TFilmItem& film, int tag, QWidget* parent);

    void UstawOkladke(const QPixmap& okladka);
    const QPixmap& Okladka() const { return okladka_; }
    int Tag() const { return tag_; }

    // What the row shows, by the names of the labels it stands for.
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

signals:
    // The row, its cover, stars or one of its labels was clicked.
    void Wybrano(int tag);
    // A link icon was clicked: the service's (no site) or an outside site's.
    void Link(int tag, std::optional<TLinkSerwis> serwis);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Rozmiesc();
    const TIkona* IkonaPod(QPoint pos) const;

    const TFilmItem film_;
    const int tag_;
    QPixmap okladka_;
    QString rodzaj_, tytul_, gatunek_, kraj_;
    QString tytulWidoczny_; // elided to the room there is
    QRect rodzajRect_, tytulRect_, gwiazdkiRect_;
    bool gwiazdki_;
    int pelneSzerokosc_;
    std::vector<TIkona> ikony_;
    bool wcisniety_ = false;
};

} // namespace subvane::forms
