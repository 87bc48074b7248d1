#pragma once

#include "app/WynikPoszukiwan.h"
#include "service/svBanner.h"
#include "ui/SkinPictures.h"
#include "ui/forms/Skin.h"

#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QUrl;
class QTimer;

namespace subvane {
class TDesktop;
}

namespace subvane::forms {

class TReklama2Form;
class TSkinImage;
class TSkinLabel;

// What the balloon asks of the program's main window.
class TBaloonHost {
public:
    virtual ~TBaloonHost() = default;
    // The movie's description page for a video known by its service hash.
    virtual void PokazOpisPoHashu(const std::string& path, const std::string& hash) = 0;
    // A download for a file or folder dropped on the balloon, reported in the balloon.
    virtual void PobierzNapisyUpuszczone(const std::string& path) = 0;
    // The tray menu, which is also the balloon's right-click menu.
    virtual QMenu* MenuZasobnika() = 0;
    virtual void ZakonczProgram() = 0;
    // Assigning a movie to a file that has none (the movie search), reporting a wrong cover and
    // reporting bad subtitles.
    virtual void PrzypiszFilm(TWynikPoszukiwan& wynik) = 0;
    virtual void ZglosBledneSkojarzenie(TWynikPoszukiwan& wynik) = 0;
    virtual void ZglosZleNapisy(TWynikPoszukiwan& wynik) = 0;
};

// The balloon's controls, by their names. Columns "N" describe the subtitles, "F" the video file.
struct TBaloonControls {
    TSkinImage* Image1; // the background
    TSkinLabel* NazwaPlikuLabel;
    TSkinLabel* IloscPlikowLabel;
    TSkinImage *przewinWsteczImage, *PrzewinDalejImage;
    TSkinImage* FlagaImage;
    TSkinImage *OkladkaImage, *ReportCoverImage, *ReportSubsImage;
    TSkinImage *RatingEmptyImage, *RatingFullImage;
    // MovieSVimage, Movieimdbimage, MovieFilmwebImage, MovieFdbimage, MovieWpImage, MovieOnetimage,
    // MovieStopklatkaimage: by TSkinSite
    std::array<TSkinImage*, kSkinSites> Ikonki;
    TSkinLabel* TlumaczLabel;
    TSkinLabel *RozmiarNLabel, *RozmiarFLabel, *RozdzNLabel, *RozdzFLabel, *CzasNLabel, *CzasFLabel,
        *FPSNLabel, *FPSFLabel, *FormatNLabel, *FormatFLabel;
    TSkinImage *przewinWsteczCzasImage, *przewinDalejCzasImage, *PrzewinWsteczFPSImage, *PrzewinDalejFPSImage,
        *PrzewinWsteczFormatImage, *PrzewinDalejFormatImage;
    TSkinImage *PasekPustyImage, *PasekPelnyImage;
    TSkinImage *WyszukiwanieImage, *PowiadomienieImage;
    TSkinImage *XImage, *HelpImage;
    QTimer* PodwKlikTimer; // tells one click on the file name from two
};

// The result balloon: one download result at a time, skinned, above the notification area, with the
// advertising strip above or below it in the same window. Results accumulate for the whole run; arrows
// and the wheel page.
class TBaloonFrm : public QWidget {
    Q_OBJECT
public:
    // The window's size before a skin sizes it, and how long its hints stay (the report buttons' long
    // texts stay longer).
    static constexpr QSize kRozmiar{468, 240};
    static constexpr int kHintMs = 2500;
    static constexpr int kDlugiHintMs = 10000;
    // Clicks on the file name within this time are one double click.
    static constexpr int kPodwKlikMs = 500;
    // The results kept: a program that runs for months drops the oldest beyond this.
    static constexpr std::size_t kMaksWynikow = 1000;

    TBaloonFrm(TBaloonHost& host, TDesktop& desktop);
    ~TBaloonFrm() override;

    // Adds a result and makes it the current one; `pokaz`: the balloon shows too.
    void DodajWynik(std::shared_ptr<TWynikPoszukiwan> wynik, std::shared_ptr<TsvBanner> banner,
                    bool pokaz = true);
    void Odswiez();
    void WyswietlWynik();
    void przewin_dalej();
    void przewin_wstecz();
    // The skin chosen in the options, worn now or, while hidden, by the next balloon. A skin that does
    // not load is said in an error box; the balloon keeps its skin and the setting goes back to it.
    bool ZmienSkorke(const std::string& name);
    void UstawWymiaryOkienka();
    // Raises the balloon above other windows, when showing (without taking the keyboard from the window
    // the user works in).
    void Send2Top();
    // The tray icon's left click: nothing without results, else hide or show.
    void PrzelaczWidocznosc();
    // Files dropped on the balloon: one video or folder starts a download.
    void Upuszczono(const QList<QUrl>& urls);
    // The cover of the movie just assigned to the result on display.
    void PokazOkladke(const QPixmap& okladka);

    const std::vector<std::shared_ptr<TWynikPoszukiwan>>& WynikiPoszukiwan() const { return wyniki_; }
    int aktualna_zakladka() const { return aktualna_zakladka_; }
    const TSkin& Skorka() const { return skorka_; }
    // The video advice topics; the program puts it into its tray menu as "Pomoc".
    QMenu* HelpPopupMenu;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class TBaloonTestView;

    // building (BaloonFrm.cpp)
    void CreateControls();
    void WczytajNapisy(const std::shared_ptr<TNapisy>& napisy);
    void UstawObrys();
    void TrayMenuOnRightClick();
    QMenu* CreateHelpMenu();

    // rendering (BaloonRender.cpp), one function for each element
    void Render(TWynikPoszukiwan& r);
    void RenderFlaga(const TWynikPoszukiwan& r, bool found);
    void RenderWartosci(TWynikPoszukiwan& r);
    void RenderRaportNapisow(bool found, const std::string& fileName);
    void RenderTlo(bool found);
    void RenderPrzyciski();
    void RenderWulgarnosc(const TWynikPoszukiwan& r, bool found);
    void RenderNazwaPliku(const QString& nazwa);
    int RenderLicznik(bool shown); // the widest the name may be
    void RenderOkladka(const TWynikPoszukiwan& r, const std::string& fileName);
    void RenderOcena(const TWynikPoszukiwan& r);
    void RenderIkonki(const TWynikPoszukiwan& r);
    void RenderEtykiety(bool found);
    void RenderSzukaj(bool found);
    void UkryjPokazStrzalkiFPS();
    bool MaLink(const TWynikPoszukiwan& r, TSkinSite site) const;
    void Pokaz(TSkinImage* image, int picture);

    // actions (BaloonFrmActions.cpp), one function for each kind of control
    void ConnectActions();
    void ConnectIkonka(TSkinSite site);
    void ConnectRaporty();
    void ConnectStrony();
    void ConnectNazwaPliku();
    void ConnectPrzyciski();
    void ConnectStrzalkaStrony(TSkinImage* arrow, int plain, int over, int pressed, bool dalej);
    void ConnectStrzalkiPorownania();
    void ConnectObrazki(TSkinImage* image, int plain, int over, int pressed);
    void StylNazwyPliku(bool over);
    TWynikPoszukiwan* Biezacy();
    std::string Hash(TWynikPoszukiwan& r);
    void IkonkaClick(TSkinSite site);
    void OkladkaClick();
    void NazwaPlikuClick();
    void PodwKlikTimerTimer();
    void UruchomFilm();
    void XImageClick();
    void ZmienFormatClick(int step);
    void ZmienFPSClick(int step);
    void NiedostepnaClick(const char* text);

    TBaloonHost& host_;
    TDesktop& desktop_;
    TSkin skorka_;
    QWidget* panel_; // the balloon proper: the controls, at the skin's places
    TReklama2Form* reklama_;
    TBaloonControls ui_;
    std::vector<std::shared_ptr<TWynikPoszukiwan>> wyniki_;
    int aktualna_zakladka_ = 0;
    std::shared_ptr<TNapisy> wczytane_; // the subtitles of the result on display, the only ones read in
    int klikniecia_ = 0;                // clicks on the file name since the timer started
    std::string ostatniBlad_;           // a rendering error is reported once, not at every activation
};

// What tests see of the balloon beyond its interface: its controls, the part of the window they are
// on and its advertising strip.
class TBaloonTestView {
public:
    explicit TBaloonTestView(TBaloonFrm& baloon) : baloon_(baloon) {}
    const TBaloonControls& Controls() const { return baloon_.ui_; }
    QWidget& Panel() const;
    TReklama2Form& Reklama() const { return *baloon_.reklama_; }
    TSkinImage* BannerImage() const;

private:
    TBaloonFrm& baloon_;
};

} // namespace subvane::forms
