// The rendering of one result, element by element; where two elements touch the same control, the
// later one wins.
#include "platform/forms/Pixmap.h"
#include "platform/forms/PlainText.h"
#include "ui/BaloonActions.h"
#include "ui/BaloonLayout.h"
#include "ui/SkinKeys.h"
#include "ui/forms/BaloonFrm.h"
#include "ui/forms/Reklama2Form.h"
#include "ui/forms/SkinImage.h"

#include <filesystem>

namespace subvane::forms {
namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Font name, colour and a style reset to plain with bold, italic and underline added.
void Czcionka(QLabel* label, const std::string& name, const std::string& kolor, bool bold, bool italic,
              bool underline) {
    QFont f = label->font();
    f.setFamily(Q(name));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    label->setFont(f);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Kolor(kolor));
    label->setPalette(palette);
}

void RozmiarCzcionki(QLabel* label, int points) {
    QFont f = label->font();
    if (points > 0)
        f.setPointSize(points);
    label->setFont(f);
}

// A skin's horizontal alignment (0 left, 1 right, 2 centre) or vertical one (0 bottom, 1 centre,
// 2 top); any other value leaves the label's alignment as it is.
void Wyrownanie(QLabel* label, int value, std::array<Qt::Alignment, 3> alignments) {
    if (value >= 0 && value < 3)
        label->setAlignment(alignments[static_cast<std::size_t>(value)]);
}

// The generic label block: font, colour, style, place, size and alignment from prefix P's keys.
void Etykieta(QLabel* label, const TLabelStyle& s) {
    Czcionka(label, s.fontname, s.kolor, s.bold, s.italic, s.underline);
    label->move(s.left, s.top);
    RozmiarCzcionki(label, s.fontsize);
    Wyrownanie(label, s.align,
               {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter,
                Qt::AlignHCenter | Qt::AlignVCenter});
    if (s.autosize)
        label->adjustSize();
    else
        label->resize(s.width, s.height);
}

void Ustaw(QWidget* w, const TRect& r) {
    w->setGeometry(r.left, r.top, r.width, r.height);
}

} // namespace

void TBaloonFrm::Pokaz(TSkinImage* image, int picture) {
    image->SetPicture(skorka_.Picture(picture)); // a picture the skin lacks leaves the one shown
}

bool TBaloonFrm::MaLink(const TWynikPoszukiwan& r, TSkinSite site) const {
    return site != TSkinSite::SV && r.film && !r.film->Linki[SerwisIkony(site)].empty();
}

void TBaloonFrm::Render(TWynikPoszukiwan& r) {
    const TSkin& s = skorka_;
    const bool found = r.pobrano_napisy && r.napisy;
    const std::filesystem::path video(r.video_file ? r.video_file->FileName() : std::string());
    const std::string prefix =
        found ? s[skorka::nazwa_pliku_prefix_znaleziono] : s[skorka::nazwa_pliku_prefix_nie_znaleziono];
    ui_.IloscPlikowLabel->setText(QStringLiteral("%1/%2").arg(aktualna_zakladka_).arg(wyniki_.size()));
    ui_.NazwaPlikuLabel->setToolTip(PlainHint(Q(video.filename().string())));
    RenderFlaga(r, found);
    if (found)
        RenderWartosci(r);
    RenderRaportNapisow(found, video.filename().string());
    RenderTlo(found);
    RenderPrzyciski();
    RenderWulgarnosc(r, found);
    RenderNazwaPliku(Q(prefix + video.stem().string()));
    ui_.FlagaImage->setVisible(s[skorka::flaga_show]);
    ui_.FlagaImage->move(s[skorka::flaga_left], s[skorka::flaga_top]);
    RenderOkladka(r, video.filename().string());
    RenderOcena(r);
    RenderIkonki(r);
    RenderEtykiety(found);
    RenderSzukaj(found);
    UkryjPokazStrzalkiFPS();
}

void TBaloonFrm::RenderFlaga(const TWynikPoszukiwan& r, bool found) {
    std::string lang = r.Lang;
    for (char& c : lang)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool pl = lang == "PL";
    ui_.FlagaImage->SetHint(pl ? "Wyszukiwanie w języku polskim" : "Wyszukiwanie w języku angielskim");
    Pokaz(ui_.FlagaImage,
          pl ? (found ? skorka::flag_pl : skorka::flag_pl2) : (found ? skorka::flag_eng : skorka::flag_eng2));
}

// The comparison's values: the subtitles ("N") beside the video ("F").
void TBaloonFrm::RenderWartosci(TWynikPoszukiwan& r) {
    TNapisy& n = *r.napisy;
    const TMediaInfo& v = *r.video_file;
    ui_.TlumaczLabel->setText(Q(n.autor()));
    const QString rozmiar = Q(v.Value(TMediaValue::rozmiar_pliku_z_jednostka));
    ui_.RozmiarFLabel->setText(rozmiar);
    ui_.RozmiarNLabel->setText(rozmiar);
    const QString rozdz = Q(v.Value(TMediaValue::video_rozdz_X) + "x" + v.Value(TMediaValue::video_rozdz_Y));
    ui_.RozdzFLabel->setText(rozdz);
    ui_.RozdzNLabel->setText(rozdz);
    ui_.CzasFLabel->setText(Q(v.czas_trwania_sformatowany_krotki()));
    ui_.CzasNLabel->setText(Q(n.czas_trwania_sformatowany()));
    ui_.FPSFLabel->setText(Q(v.Value(TMediaValue::video_fps)));
    ui_.FPSNLabel->setText(Q(FormatFPS(n.FPS_new(), DecimalSeparator())));
    ui_.FormatFLabel->setText(Q(v.Value(TMediaValue::format)));
    ui_.FormatNLabel->setText(Q(n.format_napisow_new()));
}

void TBaloonFrm::RenderRaportNapisow(bool found, const std::string& fileName) {
    const TSkin& s = skorka_;
    const bool report = found && s[skorka::zglosNapisy_show];
    ui_.ReportSubsImage->setVisible(report);
    if (!report)
        return;
    ui_.ReportSubsImage->SetHint(
        "Kliknij tutaj jeśli uważasz, że zostały pobrane złe, niepasujące napisy dla filmu: \r\n" + fileName);
    ui_.ReportSubsImage->move(s[skorka::zglosNapisy_left], s[skorka::zglosNapisy_top]);
    Pokaz(ui_.ReportSubsImage, skorka::report_subs);
}

// The background, the small arrows' pictures and the window's outline.
void TBaloonFrm::RenderTlo(bool found) {
    Pokaz(ui_.Image1, found ? kSkinBitmap : kSkin2Bitmap);
    if (found) {
        for (TSkinImage* left :
             {ui_.przewinWsteczCzasImage, ui_.PrzewinWsteczFPSImage, ui_.PrzewinWsteczFormatImage})
            Pokaz(left, skorka::arrow_left2);
        for (TSkinImage* right :
             {ui_.przewinDalejCzasImage, ui_.PrzewinDalejFPSImage, ui_.PrzewinDalejFormatImage})
            Pokaz(right, skorka::arrow_right2);
    }
    UstawObrys();
}

// Help and close.
void TBaloonFrm::RenderPrzyciski() {
    const TSkin& s = skorka_;
    Pokaz(ui_.HelpImage, skorka::help);
    ui_.HelpImage->move(s[skorka::help_left], s[skorka::help_top]);
    ui_.HelpImage->show();
    Pokaz(ui_.XImage, skorka::close);
    ui_.XImage->setGeometry(s[skorka::X_left], s[skorka::X_top], s[skorka::x_width], s[skorka::x_height]);
    ui_.XImage->show();
}

void TBaloonFrm::RenderWulgarnosc(const TWynikPoszukiwan& r, bool found) {
    const TSkin& s = skorka_;
    TSkinImage* pusty = ui_.PasekPustyImage;
    TSkinImage* pelny = ui_.PasekPelnyImage;
    const bool bar = s[skorka::wulgarnosc_show] && found;
    pusty->setVisible(bar);
    pelny->setVisible(bar);
    pusty->setGeometry(s[skorka::wulgarnosc_left], s[skorka::wulgarnosc_top], s[skorka::wulgarnosc_width],
                       s[skorka::wulgarnosc_height]);
    pelny->move(pusty->pos());
    if (found && pusty->width() >= 1) {
        int wulgarnosc = 0;
        try {
            wulgarnosc = r.napisy->wulgarnosc();
        } catch (const std::exception&) {
            // no word list: the bar shows nothing rather than losing the result
        }
        const int level = PoziomWulgarnosci(wulgarnosc);
        Pokaz(pusty, BarEmpty(level));
        Pokaz(pelny, BarFull(level));
        pelny->resize(SzerokoscWulgarnosci(wulgarnosc, pusty->width()), pelny->height());
        const std::string hint =
            "Wulgarność napisów wynosi " + std::to_string(wulgarnosc) + " z 100 w skali Subvane";
        pusty->SetHint(hint);
        pelny->SetHint(hint);
    }
    pelny->resize(pelny->width(), pusty->height());
}

// The file name, with the counter group beside it or apart, shortened to the room it has.
void TBaloonFrm::RenderNazwaPliku(const QString& nazwa) {
    const TSkin& s = skorka_;
    TSkinLabel* label = ui_.NazwaPlikuLabel;
    label->setText(nazwa);
    if (!s[skorka::nazwa_pliku_show]) {
        label->hide();
        return;
    }
    label->show();
    Czcionka(label, s[skorka::nazwa_pliku_fontname], s[skorka::nazwa_pliku_kolor],
             s[skorka::nazwa_pliku_bold], s[skorka::nazwa_pliku_italic], s[skorka::nazwa_pliku_underline]);
    const int limit = RenderLicznik(wyniki_.size() >= 2 || s[skorka::ilosc_plikow_wyswietlaj_zawsze]);
    RozmiarCzcionki(label, s[skorka::nazwa_pliku_fontsize]);
    label->move(label->x(), s[skorka::nazwa_pliku_top]);
    if (!s[skorka::nazwa_pliku_autosize]) {
        label->resize(s[skorka::nazwa_pliku_width], s[skorka::nazwa_pliku_height]);
        return;
    }
    const QFontMetrics metrics(label->font());
    const int margins = label->contentsMargins().left() + label->contentsMargins().right();
    label->setText(Q(SkrocNazwe(nazwa.toStdString(), limit, [&](const std::string& text) {
        return metrics.horizontalAdvance(Q(text)) + margins;
    })));
    label->adjustSize();
}

// The counter group: two paging arrows with "n/count" between them.
int TBaloonFrm::RenderLicznik(bool shown) {
    const TSkin& s = skorka_;
    TSkinLabel* licznik = ui_.IloscPlikowLabel;
    if (shown) {
        Czcionka(licznik, s[skorka::ilosc_plikow_fontname], s[skorka::ilosc_plikow_kolor],
                 s[skorka::ilosc_plikow_bold], s[skorka::ilosc_plikow_italic],
                 s[skorka::ilosc_plikow_underline]);
        RozmiarCzcionki(licznik, s[skorka::ilosc_plikow_fontsize]);
        const bool paging = wyniki_.size() >= 2;
        Pokaz(ui_.przewinWsteczImage, paging ? skorka::arrow_left : skorka::arrow_left_disabled);
        Pokaz(ui_.PrzewinDalejImage, paging ? skorka::arrow_right : skorka::arrow_right_disabled);
        for (TSkinImage* arrow : {ui_.przewinWsteczImage, ui_.PrzewinDalejImage})
            arrow->setCursor(paging ? Qt::PointingHandCursor : Qt::ArrowCursor);
        licznik->adjustSize();
        licznik->resize(licznik->width(), ui_.przewinWsteczImage->height());
        Wyrownanie(licznik, s[skorka::ilosc_plikow_align_pionowy],
                   {Qt::AlignLeft | Qt::AlignBottom, Qt::AlignLeft | Qt::AlignVCenter,
                    Qt::AlignLeft | Qt::AlignTop});
    }
    const TCounterLayout l = UkladLicznika(
        shown,
        {s[skorka::ilosc_plikow_przy_nazwie], TPoint{s[skorka::nazwa_pliku_left], s[skorka::nazwa_pliku_top]},
         TPoint{s[skorka::ilosc_plikow_left], s[skorka::ilosc_plikow_top]}, ui_.przewinWsteczImage->width(),
         licznik->width(), s[skorka::nazwa_pliku_margines_strzalki], s[skorka::nazwa_pliku_maxwidth]});
    if (shown) {
        ui_.przewinWsteczImage->move(l.leftArrow.x, l.leftArrow.y);
        licznik->move(l.counter.x, l.counter.y);
        ui_.PrzewinDalejImage->move(l.rightArrow.x, l.rightArrow.y);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{ui_.przewinWsteczImage, licznik, ui_.PrzewinDalejImage})
        w->setVisible(shown);
    ui_.NazwaPlikuLabel->move(l.name.x, ui_.NazwaPlikuLabel->y());
    return l.nameLimit;
}

// The cover: the movie's, a placeholder for a movie without one, or the invitation to assign a movie.
void TBaloonFrm::RenderOkladka(const TWynikPoszukiwan& r, const std::string& fileName) {
    const TSkin& s = skorka_;
    ui_.OkladkaImage->setVisible(s[skorka::okladka_show]);
    ui_.OkladkaImage->setGeometry(s[skorka::okladka_left], s[skorka::okladka_top], s[skorka::okladka_width],
                                  s[skorka::okladka_height]);
    const bool known = r.film && r.film->wczytano;
    if (known)
        ui_.OkladkaImage->SetHint(r.film->film_tytul);
    const bool cover = known && !r.film->Okladka.Empty();
    ui_.ReportCoverImage->setVisible(cover && s[skorka::zglosOkladke_show]);
    if (!cover) {
        Pokaz(ui_.OkladkaImage, known ? skorka::cover : skorka::cover_set);
        return;
    }
    ui_.ReportCoverImage->SetHint(
        "Kliknij tutaj jeśli uważasz, że została wyświetlona błędna okładka dla filmu: \r\n" + fileName);
    ui_.ReportCoverImage->move(s[skorka::zglosOkladke_left], s[skorka::zglosOkladke_top]);
    Pokaz(ui_.ReportCoverImage, skorka::report_cover);
    ui_.OkladkaImage->SetPicture(PixmapOf(r.film->Okladka.Bitmap()));
}

void TBaloonFrm::RenderOcena(const TWynikPoszukiwan& r) {
    const TSkin& s = skorka_;
    TSkinImage* pusta = ui_.RatingEmptyImage;
    TSkinImage* pelna = ui_.RatingFullImage;
    if (!s[skorka::ocena_filmu_show]) {
        pusta->hide();
        pelna->hide();
        return;
    }
    const TPoint at{s[skorka::ocena_filmu_left], s[skorka::ocena_filmu_top]};
    const int w = s[skorka::ocena_filmu_width], h = s[skorka::ocena_filmu_height];
    pusta->move(at.x, at.y);
    pusta->show();
    if (!r.film || r.film->film_glosy < 1) {
        pusta->SetFit(TSkinImage::TFit::Stretch);
        pusta->resize(w, h);
        Pokaz(pusta, skorka::rating_no_votes);
        pelna->hide();
        pusta->SetHint("Nikt jeszcze nie oddał głosu na ten film - kliknij aby ocenić.");
        return;
    }
    pelna->show();
    const double srednia = SredniaOceny(r.film->film_ocena, r.film->film_glosy);
    Pokaz(pusta, skorka::rating_empty);
    Pokaz(pelna, skorka::rating_full);
    const std::string hint = FormatDecimal(srednia, 2, DecimalSeparator()) + " z 10 (" +
                             std::to_string(r.film->film_glosy) + " głosów) - kliknij aby ocenić.";
    pusta->SetHint(hint);
    pelna->SetHint(hint);
    const TRatingLayout l = UkladOceny(s[skorka::ocena_filmu_styl], at, w, h, srednia);
    if (!l.sized)
        return;
    Ustaw(pusta, l.empty);
    Ustaw(pelna, l.full);
    pusta->SetFit(l.emptyStretched ? TSkinImage::TFit::Stretch : TSkinImage::TFit::Crop);
    pelna->SetFit(l.fullStretched ? TSkinImage::TFit::Stretch : TSkinImage::TFit::Crop);
    (l.fullInFront ? pelna : pusta)->raise();
}

// Link icons: in colour where the movie has a link to the site (the service's always).
void TBaloonFrm::RenderIkonki(const TWynikPoszukiwan& r) {
    for (int i = 0; i < kSkinSites; ++i) {
        const auto site = static_cast<TSkinSite>(i);
        TSkinImage* icon = ui_.Ikonki[static_cast<std::size_t>(i)];
        icon->move(skorka_[skorka::kIkonki[i].left], skorka_[skorka::kIkonki[i].top]);
        const bool colour = site == TSkinSite::SV || MaLink(r, site);
        Pokaz(icon, SiteIcon(site, colour ? TIconState::Color : TIconState::Gray));
        icon->show();
    }
}

// The author and the ten comparison labels; the small arrows take the visibility of their label and
// stand beside it.
void TBaloonFrm::RenderEtykiety(bool found) {
    const TSkin& s = skorka_;
    struct Row {
        TSkinLabel* label;
        const skorka::TSkinLabel& keys;
        TSkinImage *left = nullptr, *right = nullptr;
        const TIntKey* leftMargin = nullptr;
        const TIntKey* rightMargin = nullptr;
    };
    const Row rows[] = {
        {ui_.TlumaczLabel, skorka::tlumacz},
        {ui_.RozmiarNLabel, skorka::rozmiarN},
        {ui_.RozmiarFLabel, skorka::rozmiarF},
        {ui_.RozdzNLabel, skorka::rozdzN},
        {ui_.RozdzFLabel, skorka::rozdzF},
        {ui_.CzasNLabel, skorka::czasN, ui_.przewinWsteczCzasImage, ui_.przewinDalejCzasImage,
         &skorka::czasNStrzalkaLewa_margin, &skorka::czasNStrzalkaPrawa_margin},
        {ui_.CzasFLabel, skorka::czasF},
        {ui_.FPSNLabel, skorka::fpsN, ui_.PrzewinWsteczFPSImage, ui_.PrzewinDalejFPSImage,
         &skorka::FPSNStrzalkaLewa_margin, &skorka::FPSNStrzalkaPrawa_margin},
        {ui_.FPSFLabel, skorka::fpsF},
        {ui_.FormatNLabel, skorka::formatN, ui_.PrzewinWsteczFormatImage, ui_.PrzewinDalejFormatImage,
         &skorka::formatNStrzalkaLewa_margin, &skorka::FormatNStrzalkaPrawa_margin},
        {ui_.FormatFLabel, skorka::formatF},
    };
    for (const Row& row : rows) {
        const TLabelStyle style = ReadLabel(s.SkinInifile(), row.keys);
        const bool visible = style.show && found;
        row.label->setVisible(visible);
        Etykieta(row.label, style);
        if (!row.left)
            continue;
        row.left->setVisible(visible);
        row.right->setVisible(visible);
        row.left->move(style.left - s[*row.leftMargin] - row.left->width(), style.top);
        row.right->move(style.left + row.label->width() + s[*row.rightMargin], style.top);
    }
}

// The service's search and notification, for a file without subtitles.
void TBaloonFrm::RenderSzukaj(bool found) {
    const TSkin& s = skorka_;
    ui_.WyszukiwanieImage->setVisible(s[skorka::wyszukiwanie_show] && !found);
    Pokaz(ui_.WyszukiwanieImage, skorka::search);
    ui_.WyszukiwanieImage->move(s[skorka::wyszukiwanie_left], s[skorka::wyszukiwanie_top]);
    ui_.PowiadomienieImage->setVisible(s[skorka::powiadomienie_show] && !found);
    Pokaz(ui_.PowiadomienieImage, skorka::notyfication);
    ui_.PowiadomienieImage->move(s[skorka::powiadomienie_left], s[skorka::powiadomienie_top]);
}

// The frame-rate arrows only where the frame rate matters.
void TBaloonFrm::UkryjPokazStrzalkiFPS() {
    const TWynikPoszukiwan* r = Biezacy();
    const bool microDvd =
        r && r->pobrano_napisy && r->napisy && r->napisy->format_napisow_new() == "MicroDVD";
    ui_.PrzewinWsteczFPSImage->setVisible(microDvd);
    ui_.PrzewinDalejFPSImage->setVisible(microDvd);
}

} // namespace subvane::forms
