// The rendering of one result: every step in order, each later one overriding the earlier ones.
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

// The generic label block: font, colour, style, place, size and alignment from prefix P's keys.
void Etykieta(QLabel* label, const TLabelStyle& s) {
    Czcionka(label, s.fontname, s.kolor, s.bold, s.italic, s.underline);
    label->move(s.left, s.top);
    RozmiarCzcionki(label, s.fontsize);
    const Qt::Alignment vertical = Qt::AlignVCenter;
    switch (s.align) {
    case 0:
        label->setAlignment(Qt::AlignLeft | vertical);
        break;
    case 1:
        label->setAlignment(Qt::AlignRight | vertical);
        break;
    case 2:
        label->setAlignment(Qt::AlignHCenter | vertical);
        break;
    default:
        break;
    }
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
    image->SetPicture(Skorka_.Picture(picture)); // a picture the skin lacks leaves the one shown
}

bool TBaloonFrm::MaLink(const TWynikPoszukiwan& r, TSkinSite site) const {
    return site != TSkinSite::SV && r.film && !r.film->Linki[SerwisIkony(site)].empty();
}

void TBaloonFrm::Render(TWynikPoszukiwan& r) {
    const TSkin& s = Skorka_;
    const bool found = r.pobrano_napisy && r.napisy;
    const int count = static_cast<int>(wyniki_.size());
    const std::filesystem::path video(r.video_file ? r.video_file->FileName() : std::string());

    // 1-3: counter and file name
    const std::string prefix =
        found ? s[skorka::nazwa_pliku_prefix_znaleziono] : s[skorka::nazwa_pliku_prefix_nie_znaleziono];
    IloscPlikowLabel->setText(QStringLiteral("%1/%2").arg(aktualna_zakladka_).arg(count));
    const QString nazwa = Q(prefix + video.stem().string());
    NazwaPlikuLabel->setText(nazwa);
    NazwaPlikuLabel->setToolTip(PlainHint(Q(video.filename().string())));

    // 4: flag
    std::string lang = r.Lang;
    for (char& c : lang)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (lang == "PL") {
        FlagaImage->SetHint("Wyszukiwanie w języku polskim");
        Pokaz(FlagaImage, found ? skorka::flag_pl : skorka::flag_pl2);
    } else {
        FlagaImage->SetHint("Wyszukiwanie w języku angielskim");
        Pokaz(FlagaImage, found ? skorka::flag_eng : skorka::flag_eng2);
    }

    // 5-6: the comparison's values, the background
    if (found) {
        TNapisy& n = *r.napisy;
        const TMediaInfo& v = *r.video_file;
        TlumaczLabel->setText(Q(n.autor()));
        const QString rozmiar = Q(v.Value(TMediaValue::rozmiar_pliku_z_jednostka));
        RozmiarFLabel->setText(rozmiar);
        RozmiarNLabel->setText(rozmiar);
        const QString rozdz =
            Q(v.Value(TMediaValue::video_rozdz_X) + "x" + v.Value(TMediaValue::video_rozdz_Y));
        RozdzFLabel->setText(rozdz);
        RozdzNLabel->setText(rozdz);
        CzasFLabel->setText(Q(v.czas_trwania_sformatowany_krotki()));
        CzasNLabel->setText(Q(n.czas_trwania_sformatowany()));
        FPSFLabel->setText(Q(v.Value(TMediaValue::video_fps)));
        FPSNLabel->setText(Q(FormatFPS(n.FPS_new(), DecimalSeparator())));
        FormatFLabel->setText(Q(v.Value(TMediaValue::format)));
        FormatNLabel->setText(Q(n.format_napisow_new()));
        const bool report = s[skorka::zglosNapisy_show];
        ReportSubsImage->setVisible(report);
        if (report) {
            ReportSubsImage->SetHint(
                "Kliknij tutaj jeśli uważasz, że zostały pobrane złe, niepasujące napisy "
                "dla filmu: \r\n" +
                video.filename().string());
            ReportSubsImage->move(s[skorka::zglosNapisy_left], s[skorka::zglosNapisy_top]);
            Pokaz(ReportSubsImage, skorka::report_subs);
        }
        Pokaz(Image1, kSkinBitmap);
        for (TSkinImage* left : {przewinWsteczCzasImage, PrzewinWsteczFPSImage, PrzewinWsteczFormatImage})
            Pokaz(left, skorka::arrow_left2);
        for (TSkinImage* right : {przewinDalejCzasImage, PrzewinDalejFPSImage, PrzewinDalejFormatImage})
            Pokaz(right, skorka::arrow_right2);
    } else {
        ReportSubsImage->hide();
        Pokaz(Image1, kSkin2Bitmap);
    }

    // 7: the outlines
    const auto& outline = found ? s.region1() : s.region2();
    if (outline)
        setMask(*outline);
    else
        clearMask();
    if (reklama_->isVisible()) {
        if (s.region_reklama())
            reklama_->setMask(*s.region_reklama());
        else
            reklama_->clearMask();
    }

    // 8: help and close
    Pokaz(HelpImage, skorka::help);
    HelpImage->move(s[skorka::help_left], s[skorka::help_top]);
    HelpImage->show();
    Pokaz(XImage, skorka::close);
    XImage->setGeometry(s[skorka::X_left], s[skorka::X_top], s[skorka::x_width], s[skorka::x_height]);
    XImage->show();

    // 9: vulgarity bar
    const bool bar = s[skorka::wulgarnosc_show] && found;
    PasekPustyImage->setVisible(bar);
    PasekPelnyImage->setVisible(bar);
    PasekPustyImage->setGeometry(s[skorka::wulgarnosc_left], s[skorka::wulgarnosc_top],
                                 s[skorka::wulgarnosc_width], s[skorka::wulgarnosc_height]);
    PasekPelnyImage->move(PasekPustyImage->pos());
    if (found && PasekPustyImage->width() >= 1) {
        int wulgarnosc = 0;
        try {
            wulgarnosc = r.napisy->wulgarnosc();
        } catch (const std::exception&) {
            // no word list: the bar shows nothing rather than losing the result
        }
        const int level = PoziomWulgarnosci(wulgarnosc);
        Pokaz(PasekPustyImage, BarEmpty(level));
        Pokaz(PasekPelnyImage, BarFull(level));
        PasekPelnyImage->resize(SzerokoscWulgarnosci(wulgarnosc, PasekPustyImage->width()),
                                PasekPelnyImage->height());
        const std::string hint =
            "Wulgarność napisów wynosi " + std::to_string(wulgarnosc) + " z 100 w skali Subvane";
        PasekPustyImage->SetHint(hint);
        PasekPelnyImage->SetHint(hint);
    }
    PasekPelnyImage->resize(PasekPelnyImage->width(), PasekPustyImage->height());

    // 10: the file name, with the counter group
    if (s[skorka::nazwa_pliku_show]) {
        NazwaPlikuLabel->show();
        Czcionka(NazwaPlikuLabel, s[skorka::nazwa_pliku_fontname], s[skorka::nazwa_pliku_kolor],
                 s[skorka::nazwa_pliku_bold], s[skorka::nazwa_pliku_italic],
                 s[skorka::nazwa_pliku_underline]);
        const int limit = RenderCounterGroup(count >= 2 || s[skorka::ilosc_plikow_wyswietlaj_zawsze]);
        RozmiarCzcionki(NazwaPlikuLabel, s[skorka::nazwa_pliku_fontsize]);
        NazwaPlikuLabel->move(NazwaPlikuLabel->x(), s[skorka::nazwa_pliku_top]);
        if (s[skorka::nazwa_pliku_autosize]) {
            const QFontMetrics metrics(NazwaPlikuLabel->font());
            const int margins =
                NazwaPlikuLabel->contentsMargins().left() + NazwaPlikuLabel->contentsMargins().right();
            NazwaPlikuLabel->setText(Q(SkrocNazwe(nazwa.toStdString(), limit, [&](const std::string& text) {
                return metrics.horizontalAdvance(Q(text)) + margins;
            })));
            NazwaPlikuLabel->adjustSize();
        } else {
            NazwaPlikuLabel->resize(s[skorka::nazwa_pliku_width], s[skorka::nazwa_pliku_height]);
        }
    } else {
        NazwaPlikuLabel->hide();
    }

    // 11: flag
    FlagaImage->setVisible(s[skorka::flaga_show]);
    FlagaImage->move(s[skorka::flaga_left], s[skorka::flaga_top]);

    // 12: cover
    OkladkaImage->setVisible(s[skorka::okladka_show]);
    OkladkaImage->setGeometry(s[skorka::okladka_left], s[skorka::okladka_top], s[skorka::okladka_width],
                              s[skorka::okladka_height]);
    const bool known = r.film && r.film->wczytano;
    if (known)
        OkladkaImage->SetHint(r.film->film_tytul);
    if (known && r.film->Okladka.Empty()) {
        ReportCoverImage->hide();
        Pokaz(OkladkaImage, skorka::cover);
    } else if (known) {
        ReportCoverImage->setVisible(s[skorka::zglosOkladke_show]);
        ReportCoverImage->SetHint(
            "Kliknij tutaj jeśli uważasz, że została wyświetlona błędna okładka dla filmu: \r\n" +
            video.filename().string());
        ReportCoverImage->move(s[skorka::zglosOkladke_left], s[skorka::zglosOkladke_top]);
        Pokaz(ReportCoverImage, skorka::report_cover);
        OkladkaImage->SetPicture(PixmapOf(r.film->Okladka.Bitmap()));
    } else {
        ReportCoverImage->hide();
        Pokaz(OkladkaImage, skorka::cover_set);
    }

    // 13-14: rating and link icons
    RenderRating(r);
    RenderLinkIcons(r);

    // 15-16: author and the comparison
    const TLabelStyle tlumacz = ReadLabel(s.SkinInifile(), skorka::tlumacz);
    TlumaczLabel->setVisible(tlumacz.show && found);
    Etykieta(TlumaczLabel, tlumacz);
    RenderComparison(r);

    // 17: search and notification
    WyszukiwanieImage->setVisible(s[skorka::wyszukiwanie_show] && !found);
    Pokaz(WyszukiwanieImage, skorka::search);
    WyszukiwanieImage->move(s[skorka::wyszukiwanie_left], s[skorka::wyszukiwanie_top]);
    PowiadomienieImage->setVisible(s[skorka::powiadomienie_show] && !found);
    Pokaz(PowiadomienieImage, skorka::notyfication);
    PowiadomienieImage->move(s[skorka::powiadomienie_left], s[skorka::powiadomienie_top]);

    // 18: frame-rate arrows only where the frame rate matters
    UkryjPokazStrzalkiFPS();
}

int TBaloonFrm::RenderCounterGroup(bool shown) {
    const TSkin& s = Skorka_;
    const TPoint nazwa{s[skorka::nazwa_pliku_left], s[skorka::nazwa_pliku_top]};
    if (shown) {
        Czcionka(IloscPlikowLabel, s[skorka::ilosc_plikow_fontname], s[skorka::ilosc_plikow_kolor],
                 s[skorka::ilosc_plikow_bold], s[skorka::ilosc_plikow_italic],
                 s[skorka::ilosc_plikow_underline]);
        RozmiarCzcionki(IloscPlikowLabel, s[skorka::ilosc_plikow_fontsize]);
        const bool paging = wyniki_.size() >= 2;
        Pokaz(przewinWsteczImage, paging ? skorka::arrow_left : skorka::arrow_left_disabled);
        Pokaz(PrzewinDalejImage, paging ? skorka::arrow_right : skorka::arrow_right_disabled);
        for (TSkinImage* arrow : {przewinWsteczImage, PrzewinDalejImage})
            arrow->setCursor(paging ? Qt::PointingHandCursor : Qt::ArrowCursor);
        IloscPlikowLabel->adjustSize();
        IloscPlikowLabel->resize(IloscPlikowLabel->width(), przewinWsteczImage->height());
        switch (s[skorka::ilosc_plikow_align_pionowy]) {
        case 0:
            IloscPlikowLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
            break;
        case 1:
            IloscPlikowLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            break;
        case 2:
            IloscPlikowLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            break;
        default:
            break;
        }
    }
    const TCounterLayout l =
        UkladLicznika(shown, {s[skorka::ilosc_plikow_przy_nazwie], nazwa,
                              TPoint{s[skorka::ilosc_plikow_left], s[skorka::ilosc_plikow_top]},
                              przewinWsteczImage->width(), IloscPlikowLabel->width(),
                              s[skorka::nazwa_pliku_margines_strzalki], s[skorka::nazwa_pliku_maxwidth]});
    if (shown) {
        przewinWsteczImage->move(l.leftArrow.x, l.leftArrow.y);
        IloscPlikowLabel->move(l.counter.x, l.counter.y);
        PrzewinDalejImage->move(l.rightArrow.x, l.rightArrow.y);
    }
    for (QWidget* w :
         std::initializer_list<QWidget*>{przewinWsteczImage, IloscPlikowLabel, PrzewinDalejImage})
        w->setVisible(shown);
    NazwaPlikuLabel->move(l.name.x, NazwaPlikuLabel->y());
    return l.nameLimit;
}

void TBaloonFrm::RenderRating(const TWynikPoszukiwan& r) {
    const TSkin& s = Skorka_;
    if (!s[skorka::ocena_filmu_show]) {
        RatingEmptyImage->hide();
        RatingFullImage->hide();
        return;
    }
    const TPoint at{s[skorka::ocena_filmu_left], s[skorka::ocena_filmu_top]};
    const int w = s[skorka::ocena_filmu_width], h = s[skorka::ocena_filmu_height];
    RatingEmptyImage->move(at.x, at.y);
    RatingEmptyImage->show();
    if (r.film && r.film->film_glosy >= 1) {
        RatingFullImage->show();
        const double srednia = SredniaOceny(r.film->film_ocena, r.film->film_glosy);
        Pokaz(RatingEmptyImage, skorka::rating_empty);
        Pokaz(RatingFullImage, skorka::rating_full);
        const std::string hint = FormatDecimal(srednia, 2, DecimalSeparator()) + " z 10 (" +
                                 std::to_string(r.film->film_glosy) + " głosów) - kliknij aby ocenić.";
        RatingEmptyImage->SetHint(hint);
        RatingFullImage->SetHint(hint);
        const TRatingLayout l = UkladOceny(s[skorka::ocena_filmu_styl], at, w, h, srednia);
        if (!l.sized)
            return;
        Ustaw(RatingEmptyImage, l.empty);
        Ustaw(RatingFullImage, l.full);
        RatingEmptyImage->SetFit(l.emptyStretched ? TSkinImage::TFit::Stretch : TSkinImage::TFit::Crop);
        RatingFullImage->SetFit(l.fullStretched ? TSkinImage::TFit::Stretch : TSkinImage::TFit::Crop);
        (l.fullInFront ? RatingFullImage : RatingEmptyImage)->raise();
    } else {
        RatingEmptyImage->SetFit(TSkinImage::TFit::Stretch);
        RatingEmptyImage->resize(w, h);
        Pokaz(RatingEmptyImage, skorka::rating_no_votes);
        RatingFullImage->hide();
        RatingEmptyImage->SetHint("Nikt jeszcze nie oddał głosu na ten film - kliknij aby ocenić.");
    }
}

void TBaloonFrm::RenderLinkIcons(const TWynikPoszukiwan& r) {
    for (int i = 0; i < kSkinSites; ++i) {
        const auto site = static_cast<TSkinSite>(i);
        TSkinImage* icon = Ikonki[static_cast<std::size_t>(i)];
        icon->move(Skorka_[skorka::kIkonki[i].left], Skorka_[skorka::kIkonki[i].top]);
        const bool colour = site == TSkinSite::SV || MaLink(r, site);
        Pokaz(icon, SiteIcon(site, colour ? TIconState::Color : TIconState::Gray));
        icon->show();
    }
}

void TBaloonFrm::RenderComparison(TWynikPoszukiwan& r) {
    const TSkin& s = Skorka_;
    const bool found = r.pobrano_napisy && r.napisy;
    struct Row {
        TSkinLabel* label;
        const skorka::TSkinLabel& keys;
        TSkinImage *left = nullptr, *right = nullptr;
        const TIntKey* leftMargin = nullptr;
        const TIntKey* rightMargin = nullptr;
    };
    const Row rows[] = {
        {RozmiarNLabel, skorka::rozmiarN},
        {RozmiarFLabel, skorka::rozmiarF},
        {RozdzNLabel, skorka::rozdzN},
        {RozdzFLabel, skorka::rozdzF},
        {CzasNLabel, skorka::czasN, przewinWsteczCzasImage, przewinDalejCzasImage,
         &skorka::czasNStrzalkaLewa_margin, &skorka::czasNStrzalkaPrawa_margin},
        {CzasFLabel, skorka::czasF},
        {FPSNLabel, skorka::fpsN, PrzewinWsteczFPSImage, PrzewinDalejFPSImage,
         &skorka::FPSNStrzalkaLewa_margin, &skorka::FPSNStrzalkaPrawa_margin},
        {FPSFLabel, skorka::fpsF},
        {FormatNLabel, skorka::formatN, PrzewinWsteczFormatImage, PrzewinDalejFormatImage,
         &skorka::formatNStrzalkaLewa_margin, &skorka::FormatNStrzalkaPrawa_margin},
        {FormatFLabel, skorka::formatF},
    };
    for (const Row& row : rows) {
        const TLabelStyle style = ReadLabel(s.SkinInifile(), row.keys);
        Etykieta(row.label, style);
        const bool visible = style.show && found;
        row.label->setVisible(visible);
        if (!row.left)
            continue;
        row.left->setVisible(visible);
        row.right->setVisible(visible);
        row.left->move(style.left - s[*row.leftMargin] - row.left->width(), style.top);
        row.right->move(style.left + row.label->width() + s[*row.rightMargin], style.top);
    }
}

void TBaloonFrm::UkryjPokazStrzalkiFPS() {
    const TWynikPoszukiwan* r = Biezacy();
    const bool microDvd =
        r && r->pobrano_napisy && r->napisy && r->napisy->format_napisow_new() == "MicroDVD";
    PrzewinWsteczFPSImage->setVisible(microDvd);
    PrzewinDalejFPSImage->setVisible(microDvd);
}

} // namespace subvane::forms
