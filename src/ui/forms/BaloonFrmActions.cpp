// What the user can do on the balloon: links, cover, reports, pages, the file name, close and help,
// the arrows and their pictures.
#include "app/ServicePages.h"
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

// A click acts once; a double click is a click and a double click, so the arrows, which act on both,
// step twice for it and everything else acts once.
void TBaloonFrm::ConnectActions() {
    for (int i = 0; i < kSkinSites; ++i)
        ConnectIkonka(static_cast<TSkinSite>(i));
    for (TSkinImage* image : {ui_.OkladkaImage, ui_.RatingEmptyImage, ui_.RatingFullImage})
        connect(image, &TSkinImage::Clicked, this, &TBaloonFrm::OkladkaClick);
    ConnectRaporty();
    ConnectStrony();
    ConnectNazwaPliku();
    ConnectPrzyciski();
    using namespace skorka;
    ConnectStrzalkaStrony(ui_.przewinWsteczImage, arrow_left, arrow_left_over, arrow_left_pressed, false);
    ConnectStrzalkaStrony(ui_.PrzewinDalejImage, arrow_right, arrow_right_over, arrow_right_pressed, true);
    ConnectStrzalkiPorownania();
}

// Plain, hover and pressed pictures; mouse up shows the hover picture again.
void TBaloonFrm::ConnectObrazki(TSkinImage* image, int plain, int over, int pressed) {
    connect(image, &TSkinImage::Entered, this, [=, this] { Pokaz(image, over); });
    connect(image, &TSkinImage::Left, this, [=, this] { Pokaz(image, plain); });
    connect(image, &TSkinImage::Pressed, this, [=, this] { Pokaz(image, pressed); });
    connect(image, &TSkinImage::Released, this, [=, this] { Pokaz(image, over); });
}

// A link icon: its pictures in the colour family when the movie has a link to the site.
void TBaloonFrm::ConnectIkonka(TSkinSite site) {
    TSkinImage* icon = ui_.Ikonki[static_cast<std::size_t>(site)];
    const auto show = [this, site, icon](TIconState gray, TIconState color) {
        const TWynikPoszukiwan* r = Biezacy();
        Pokaz(icon, SiteIcon(site, site == TSkinSite::SV || (r && MaLink(*r, site)) ? color : gray));
    };
    connect(icon, &TSkinImage::Entered, this, [=] { show(TIconState::Gray_Over, TIconState::Color_Over); });
    connect(icon, &TSkinImage::Left, this, [=] { show(TIconState::Gray, TIconState::Color); });
    connect(icon, &TSkinImage::Pressed, this,
            [=] { show(TIconState::Gray_pressed, TIconState::Color_Pressed); });
    connect(icon, &TSkinImage::Released, this, [=] { show(TIconState::Gray_Over, TIconState::Color_Over); });
    connect(icon, &TSkinImage::Clicked, this, [this, site] { IkonkaClick(site); });
}

void TBaloonFrm::ConnectRaporty() {
    using namespace skorka;
    ConnectObrazki(ui_.ReportCoverImage, report_cover, report_cover2, report_cover3);
    ConnectObrazki(ui_.ReportSubsImage, report_subs, report_subs2, report_subs3);
    connect(ui_.ReportCoverImage, &TSkinImage::Clicked, this, [this] {
        if (TWynikPoszukiwan* r = Biezacy())
            host_.ZglosBledneSkojarzenie(*r);
    });
    connect(ui_.ReportSubsImage, &TSkinImage::Clicked, this, [this] {
        if (TWynikPoszukiwan* r = Biezacy())
            host_.ZglosZleNapisy(*r);
    });
}

// The service's pages: a notification, the search (the movie's page when the movie has a title) and
// the author's.
void TBaloonFrm::ConnectStrony() {
    using namespace skorka;
    ConnectObrazki(ui_.PowiadomienieImage, notyfication, notyfication_over, notyfication_pressed);
    ConnectObrazki(ui_.WyszukiwanieImage, search, search_over, search_pressed);
    connect(ui_.PowiadomienieImage, &TSkinImage::Clicked, this, [this] {
        if (TWynikPoszukiwan* r = Biezacy())
            desktop_.OpenUrl(StronaPowiadomienia(FileName(*r), Hash(*r)));
    });
    connect(ui_.WyszukiwanieImage, &TSkinImage::Clicked, this, [this] {
        TWynikPoszukiwan* r = Biezacy();
        if (!r)
            return;
        if (r->film && !r->film->film_tytul.empty())
            desktop_.OpenUrl(StronaFilmu(Hash(*r)));
        else
            desktop_.OpenUrl(StronaWyszukiwania(FileName(*r), Hash(*r)));
    });
    connect(ui_.TlumaczLabel, &TSkinLabel::Clicked, this, [this] {
        TWynikPoszukiwan* r = Biezacy();
        if (r && r->napisy && r->napisy->autor() != "nieznany")
            desktop_.OpenUrl(StronaTlumacza(r->napisy->autor(), Hash(*r)));
    });
}

// The file name: one click or two within the timer's time, and its hover style.
void TBaloonFrm::ConnectNazwaPliku() {
    connect(ui_.NazwaPlikuLabel, &TSkinLabel::Clicked, this, &TBaloonFrm::NazwaPlikuClick);
    connect(ui_.NazwaPlikuLabel, &TSkinLabel::DoubleClicked, this, &TBaloonFrm::NazwaPlikuClick);
    connect(ui_.PodwKlikTimer, &QTimer::timeout, this, &TBaloonFrm::PodwKlikTimerTimer);
    connect(ui_.NazwaPlikuLabel, &TSkinLabel::Entered, this, [this] { StylNazwyPliku(true); });
    connect(ui_.NazwaPlikuLabel, &TSkinLabel::Left, this, [this] { StylNazwyPliku(false); });
}

void TBaloonFrm::StylNazwyPliku(bool over) {
    using namespace skorka;
    const TSkin& s = skorka_;
    QFont f = ui_.NazwaPlikuLabel->font();
    f.setBold(s[over ? nazwa_pliku_over_bold : nazwa_pliku_bold]);
    f.setItalic(s[over ? nazwa_pliku_over_italic : nazwa_pliku_italic]);
    f.setUnderline(s[over ? nazwa_pliku_over_underline : nazwa_pliku_underline]);
    ui_.NazwaPlikuLabel->setFont(f);
    try {
        QPalette palette = ui_.NazwaPlikuLabel->palette();
        palette.setColor(QPalette::WindowText, Kolor(s[over ? nazwa_pliku_over_kolor : nazwa_pliku_kolor]));
        ui_.NazwaPlikuLabel->setPalette(palette);
    } catch (const std::invalid_argument&) {
        // the rendering reports a colour that is none
    }
}

// Close and help.
void TBaloonFrm::ConnectPrzyciski() {
    using namespace skorka;
    ConnectObrazki(ui_.XImage, skorka::close, close_over, close_pressed);
    connect(ui_.XImage, &TSkinImage::Clicked, this, &TBaloonFrm::XImageClick);
    ConnectObrazki(ui_.HelpImage, help, help_over, help_pressed);
    connect(ui_.HelpImage, &TSkinImage::Clicked, this, [this] { HelpPopupMenu->popup(QCursor::pos()); });
}

// A paging arrow: with one result its pictures stay as they are.
void TBaloonFrm::ConnectStrzalkaStrony(TSkinImage* arrow, int plain, int over, int pressed, bool dalej) {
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
    const auto page = [=, this] {
        if (dalej)
            przewin_dalej();
        else
            przewin_wstecz();
        hover();
    };
    connect(arrow, &TSkinImage::Clicked, this, page);
    connect(arrow, &TSkinImage::DoubleClicked, this, page);
}

// The small arrows beside duration, frame rate and format, and the labels that say what is not there.
void TBaloonFrm::ConnectStrzalkiPorownania() {
    using namespace skorka;
    const auto step = [this](TSkinImage* arrow, auto action) {
        connect(arrow, &TSkinImage::Clicked, this, action);
        connect(arrow, &TSkinImage::DoubleClicked, this, action);
    };
    for (TSkinImage* left :
         {ui_.przewinWsteczCzasImage, ui_.PrzewinWsteczFPSImage, ui_.PrzewinWsteczFormatImage})
        ConnectObrazki(left, arrow_left2, arrow_left2_over, arrow_left2_pressed);
    for (TSkinImage* right :
         {ui_.przewinDalejCzasImage, ui_.PrzewinDalejFPSImage, ui_.PrzewinDalejFormatImage})
        ConnectObrazki(right, arrow_right2, arrow_right2_over, arrow_right2_pressed);
    step(ui_.PrzewinDalejFormatImage, [this] { ZmienFormatClick(+1); });
    step(ui_.PrzewinWsteczFormatImage, [this] { ZmienFormatClick(-1); });
    step(ui_.PrzewinDalejFPSImage, [this] { ZmienFPSClick(-1); });
    step(ui_.PrzewinWsteczFPSImage, [this] { ZmienFPSClick(+1); });
    const auto notYet = [this] { NiedostepnaClick("Opcja jeszcze niedostępna"); };
    step(ui_.przewinWsteczCzasImage, notYet);
    step(ui_.przewinDalejCzasImage, notYet);
    connect(ui_.RozmiarNLabel, &TSkinLabel::Clicked, this, notYet);
    for (TSkinLabel* label : {ui_.FPSNLabel, ui_.FormatNLabel})
        connect(label, &TSkinLabel::Clicked, this, [this] { NiedostepnaClick("Opcja niedostępna"); });
}

void TBaloonFrm::NiedostepnaClick(const char* text) {
    ShowMessage(TMessageKind::Information, text, TMessageButtons::Ok, this);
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
    if (!ui_.PodwKlikTimer->isActive())
        ui_.PodwKlikTimer->start();
}

void TBaloonFrm::PodwKlikTimerTimer() {
    ui_.PodwKlikTimer->stop();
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
    ui_.FormatNLabel->setText(QString::fromStdString(r->napisy->format_napisow_new()));
    UkryjPokazStrzalkiFPS();
}

void TBaloonFrm::ZmienFPSClick(int step) {
    const TWynikPoszukiwan* r = Biezacy();
    if (!r)
        return;
    ui_.FPSNLabel->setText(QString::fromStdString(NastepnyFPS(
        ui_.FPSNLabel->text().toStdString(), step, r->video_file->video_fps_float(), DecimalSeparator())));
}

} // namespace subvane::forms
