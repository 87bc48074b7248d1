// What the user can do on the balloon: links, cover, reports, pages, the file name, close and help,
// the arrows and their pictures.
#include "app/ServicePages.h"
#include "app/VideoAdvice.h"
#include "platform/Desktop.h"
#include "platform/Launcher.h"
#include "platform/forms/MessageBox.h"
#include "settings/Settings.h"
#include "ui/BaloonActions.h"
#include "ui/SkinKeys.h"
#include "ui/forms/BaloonFrm.h"
#include "ui/forms/SkinImage.h"

#include <QMenu>
#include <QTimer>

#include <filesystem>

namespace subvane::forms {
namespace {

std::string FileName(const TWynikPoszukiwan& r) {
    return std::filesystem::path(r.video_file->FileName()).filename().string();
}

} // namespace

TWynikPoszukiwan* TBaloonFrm::Biezacy() {
    if (aktualna_zakladka_ < 1 || aktualna_zakladka_ > static_cast<int>(wyniki_.size()))
        return nullptr;
    return wyniki_[static_cast<std::size_t>(aktualna_zakladka_ - 1)].get();
}

std::string TBaloonFrm::Hash(TWynikPoszukiwan& r) {
    try {
        return r.video_file->HashSubvane(); // computed by the download; read again only if it was not
    } catch (const std::exception& e) {
        ShowMessage(TMessageKind::Error, e.what(), TMessageButtons::Ok, this);
        return {};
    }
}

QMenu* TBaloonFrm::CreateHelpMenu() {
    auto* menu = new QMenu(QStringLiteral("Pomoc"));
    menu->addAction(QStringLiteral("VIDEO PORADY:"))->setEnabled(false);
    menu->addSeparator();
    const auto item = [&](const char* caption, TVideoAdvice porada) {
        menu->addAction(QString::fromUtf8(caption), this,
                        [this, porada] { ShowVideoAdvice(desktop_, porada); });
    };
    item("Pobieranie napisów", AdviceDlSubs);
    item("Program nie znalazł napisów", AdviceNotFound);
    item("Program pobrał złe napisy", AdviceBadSubs);
    item("Dodawanie napisów", AdviceUpldSubs);
    menu->addSeparator();
    item("Interfejs", AdviceInterface);
    item("Zmiana skórki", AdviceSkins);
    menu->addSeparator();
    item("Przypisywanie plików", AdviceAssociateFile);
    item("Ranking Subvane", AdviceRank);
    return menu;
}

void TBaloonFrm::ConnectActions() {
    // Plain, hover and pressed pictures; mouse up shows the hover picture again.
    const auto states = [this](TSkinImage* image, int plain, int over, int pressed) {
        connect(image, &TSkinImage::Entered, this, [=, this] { Pokaz(image, over); });
        connect(image, &TSkinImage::Left, this, [=, this] { Pokaz(image, plain); });
        connect(image, &TSkinImage::Pressed, this, [=, this] { Pokaz(image, pressed); });
        connect(image, &TSkinImage::Released, this, [=, this] { Pokaz(image, over); });
    };
    const auto clicks = [this](TSkinImage* image, auto action) {
        connect(image, &TSkinImage::Clicked, this, action);
        connect(image, &TSkinImage::DoubleClicked, this, action);
    };
    using namespace skorka;

    // link icons: the colour family when the movie has a link to the site
    for (int i = 0; i < kSkinSites; ++i) {
        const auto site = static_cast<TSkinSite>(i);
        TSkinImage* icon = Ikonki[static_cast<std::size_t>(i)];
        const auto family = [this, site](TIconState gray, TIconState color) {
            const TWynikPoszukiwan* r = Biezacy();
            return SiteIcon(site, site == TSkinSite::SV || (r && MaLink(*r, site)) ? color : gray);
        };
        connect(icon, &TSkinImage::Entered, this,
                [=, this] { Pokaz(icon, family(TIconState::Gray_Over, TIconState::Color_Over)); });
        connect(icon, &TSkinImage::Left, this,
                [=, this] { Pokaz(icon, family(TIconState::Gray, TIconState::Color)); });
        connect(icon, &TSkinImage::Pressed, this,
                [=, this] { Pokaz(icon, family(TIconState::Gray_pressed, TIconState::Color_Pressed)); });
        connect(icon, &TSkinImage::Released, this,
                [=, this] { Pokaz(icon, family(TIconState::Gray_Over, TIconState::Color_Over)); });
        connect(icon, &TSkinImage::Clicked, this, [this, site] { IkonkaClick(site); });
    }

    // cover and rating
    for (TSkinImage* image : {OkladkaImage, RatingEmptyImage, RatingFullImage})
        connect(image, &TSkinImage::Clicked, this, &TBaloonFrm::OkladkaClick);

    // reports
    states(ReportCoverImage, report_cover, report_cover2, report_cover3);
    states(ReportSubsImage, report_subs, report_subs2, report_subs3);
    connect(ReportCoverImage, &TSkinImage::Clicked, this, [this] {
        if (TWynikPoszukiwan* r = Biezacy())
            host_.ZglosBledneSkojarzenie(*r);
    });
    connect(ReportSubsImage, &TSkinImage::Clicked, this, [this] {
        if (TWynikPoszukiwan* r = Biezacy())
            host_.ZglosZleNapisy(*r);
    });

    // the service's pages
    states(PowiadomienieImage, notyfication, notyfication_over, notyfication_pressed);
    states(WyszukiwanieImage, search, search_over, search_pressed);
    connect(PowiadomienieImage, &TSkinImage::Clicked, this, [this] {
        if (TWynikPoszukiwan* r = Biezacy())
            desktop_.OpenUrl(StronaPowiadomienia(FileName(*r), Hash(*r)));
    });
    connect(WyszukiwanieImage, &TSkinImage::Clicked, this, [this] {
        TWynikPoszukiwan* r = Biezacy();
        if (!r)
            return;
        if (r->film && !r->film->film_tytul.empty())
            desktop_.OpenUrl(StronaFilmu(Hash(*r)));
        else
            desktop_.OpenUrl(StronaWyszukiwania(FileName(*r), Hash(*r)));
    });
    connect(TlumaczLabel, &TSkinLabel::Clicked, this, [this] {
        TWynikPoszukiwan* r = Biezacy();
        if (r && r->napisy && r->napisy->autor() != "nieznany")
            desktop_.OpenUrl(StronaTlumacza(r->napisy->autor(), Hash(*r)));
    });

    // the file name: one click or two within the timer's 500 ms
    connect(NazwaPlikuLabel, &TSkinLabel::Clicked, this, &TBaloonFrm::NazwaPlikuClick);
    connect(NazwaPlikuLabel, &TSkinLabel::DoubleClicked, this, &TBaloonFrm::NazwaPlikuClick);
    connect(PodwKlikTimer, &QTimer::timeout, this, &TBaloonFrm::PodwKlikTimerTimer);
    const auto nameStyle = [this](const TStringKey& kolor, const TBoolKey& bold, const TBoolKey& italic,
                                  const TBoolKey& underline) {
        QFont f = NazwaPlikuLabel->font();
        f.setBold(Skorka_[bold]);
        f.setItalic(Skorka_[italic]);
        f.setUnderline(Skorka_[underline]);
        NazwaPlikuLabel->setFont(f);
        try {
            QPalette palette = NazwaPlikuLabel->palette();
            palette.setColor(QPalette::WindowText, Kolor(Skorka_[kolor]));
            NazwaPlikuLabel->setPalette(palette);
        } catch (const std::invalid_argument&) {
            // the rendering reports a colour that is none
        }
    };
    connect(NazwaPlikuLabel, &TSkinLabel::Entered, this, [=] {
        nameStyle(nazwa_pliku_over_kolor, nazwa_pliku_over_bold, nazwa_pliku_over_italic,
                  nazwa_pliku_over_underline);
    });
    connect(NazwaPlikuLabel, &TSkinLabel::Left, this, [=] {
        nameStyle(nazwa_pliku_kolor, nazwa_pliku_bold, nazwa_pliku_italic, nazwa_pliku_underline);
    });

    // close and help
    states(XImage, skorka::close, close_over, close_pressed);
    connect(XImage, &TSkinImage::Clicked, this, &TBaloonFrm::XImageClick);
    states(HelpImage, help, help_over, help_pressed);
    connect(HelpImage, &TSkinImage::Clicked, this, [this] { HelpPopupMenu->popup(QCursor::pos()); });

    // paging arrows: with one result they stay as they are
    const auto bigArrow = [this, clicks](TSkinImage* arrow, int plain, int over, int pressed, bool dalej) {
        const auto hover = [=, this] {
            if (wyniki_.size() >= 2)
                Pokaz(arrow, over);
        };
        connect(arrow, &TSkinImage::Entered, this, hover);
        connect(arrow, &TSkinImage::Released, this, hover);
        connect(arrow, &TSkinImage::Left, this, [=, this] {
            if (wyniki_.size() >= 2)
                Pokaz(arrow, plain);
        });
        connect(arrow, &TSkinImage::Pressed, this, [=, this] { Pokaz(arrow, pressed); });
        clicks(arrow, [=, this] {
            PrzewinClick(dalej);
            hover();
        });
    };
    bigArrow(przewinWsteczImage, arrow_left, arrow_left_over, arrow_left_pressed, false);
    bigArrow(PrzewinDalejImage, arrow_right, arrow_right_over, arrow_right_pressed, true);

    // the small arrows beside duration, frame rate and format
    for (TSkinImage* left : {przewinWsteczCzasImage, PrzewinWsteczFPSImage, PrzewinWsteczFormatImage})
        states(left, arrow_left2, arrow_left2_over, arrow_left2_pressed);
    for (TSkinImage* right : {przewinDalejCzasImage, PrzewinDalejFPSImage, PrzewinDalejFormatImage})
        states(right, arrow_right2, arrow_right2_over, arrow_right2_pressed);
    clicks(PrzewinDalejFormatImage, [this] { ZmienFormatClick(+1); });
    clicks(PrzewinWsteczFormatImage, [this] { ZmienFormatClick(-1); });
    clicks(PrzewinDalejFPSImage, [this] { ZmienFPSClick(-1); });
    clicks(PrzewinWsteczFPSImage, [this] { ZmienFPSClick(+1); });
    const auto notYet = [this] {
        ShowMessage(TMessageKind::Information, "Opcja jeszcze niedostępna", TMessageButtons::Ok, this);
    };
    clicks(przewinWsteczCzasImage, notYet);
    clicks(przewinDalejCzasImage, notYet);
    connect(RozmiarNLabel, &TSkinLabel::Clicked, this, notYet);
    for (TSkinLabel* label : {FPSNLabel, FormatNLabel})
        connect(label, &TSkinLabel::Clicked, this, [this] {
            ShowMessage(TMessageKind::Information, "Opcja niedostępna", TMessageButtons::Ok, this);
        });
}

void TBaloonFrm::IkonkaClick(TSkinSite site) {
    TWynikPoszukiwan* r = Biezacy();
    if (!r)
        return;
    if (site != TSkinSite::SV) {
        const TLinkSerwis serwis = SerwisIkony(site);
        if (MaLink(*r, site)) {
            // The address comes from the service: only a web address is opened.
            if (IsWebAddress(r->film->Linki[serwis]))
                desktop_.OpenUrl(r->film->Linki[serwis]);
            return;
        }
        if (ShowMessage(TMessageKind::Confirmation, PytanieOBrakujacyLink(serwis), TMessageButtons::YesNo,
                        this) != TMessageAnswer::Yes)
            return;
    }
    if (const std::string hash = Hash(*r); !hash.empty())
        host_.PokazOpisPoHashu(r->video_file->FileName(), hash);
}

void TBaloonFrm::OkladkaClick() {
    TWynikPoszukiwan* r = Biezacy();
    if (!r)
        return;
    if (r->film && r->film->wczytano)
        IkonkaClick(TSkinSite::SV);
    else
        host_.PrzypiszFilm(*r);
}

void TBaloonFrm::NazwaPlikuClick() {
    ++klikniecia_;
    if (!PodwKlikTimer->isActive())
        PodwKlikTimer->start();
}

void TBaloonFrm::PodwKlikTimerTimer() {
    PodwKlikTimer->stop();
    const int action = klikniecia_ > 1 ? Setting(ustawienia::nazwa_pliku_podwojne_klikniecie)
                                       : Setting(ustawienia::nazwa_pliku_klikniecie);
    klikniecia_ = 0;
    const TWynikPoszukiwan* r = Biezacy();
    if (!r)
        return;
    if (action != 0)
        desktop_.ShowInFileManager(r->video_file->FileName()); // ZanzaczwEksplor
    else
        UruchomFilm();
}

void TBaloonFrm::UruchomFilm() {
    if (const TWynikPoszukiwan* r = Biezacy())
        desktop_.OpenPath(r->video_file->FileName());
}

void TBaloonFrm::XImageClick() {
    if (Setting(ustawienia::wlacz_film))
        UruchomFilm();
    if (Setting(ustawienia::wylacz_program))
        host_.ZakonczProgram();
    else
        close();
}

void TBaloonFrm::PrzewinClick(bool dalej) {
    if (dalej)
        przewin_dalej();
    else
        przewin_wstecz();
}

void TBaloonFrm::ZmienFormatClick(int step) {
    TWynikPoszukiwan* r = Biezacy();
    if (!r || !r->pobrano_napisy || !r->napisy)
        return;
    try {
        ZmienFormat(*r->napisy, r->plik_napisow, step, Setting(ustawienia::kodowanie_napisow));
    } catch (const std::exception& e) {
        ShowMessage(TMessageKind::Error, std::string("Nie potrafię zapisać napisów: ") + e.what(),
                    TMessageButtons::Ok, this);
    }
    FormatNLabel->setText(QString::fromStdString(r->napisy->format_napisow_new()));
    UkryjPokazStrzalkiFPS();
}

void TBaloonFrm::ZmienFPSClick(int step) {
    const TWynikPoszukiwan* r = Biezacy();
    if (!r)
        return;
    FPSNLabel->setText(QString::fromStdString(NastepnyFPS(
        FPSNLabel->text().toStdString(), step, r->video_file->video_fps_float(), DecimalSeparator())));
}

} // namespace subvane::forms
