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

    // Flows that come with the movie search (assigning a movie to the file, reporting a wrong cover)
    // and with the account (reporting bad subtitles). Until then they say the option is not ready.
    virtual void PrzypiszFilm(TWynikPoszukiwan& wynik);
    virtual void ZglosBledneSkojarzenie(TWynikPoszukiwan& wynik);
    virtual void ZglosZleNapisy(TWynikPoszukiwan& wynik);
};

// The result balloon: one download result at a time, skinned, above the notification area, with the
// advertising strip glued to it. Results accumulate for the whole run; arrows and the wheel page.
class TBaloonFrm : public QWidget {
    Q_OBJECT
public:
    TBaloonFrm(TBaloonHost& host, TDesktop& desktop);
    ~TBaloonFrm() override;

    // Adds a result and makes it the current one; `pokaz`: the balloon shows too.
    void DodajWynik(std::shared_ptr<TWynikPoszukiwan> wynik, std::shared_ptr<TsvBanner> banner,
                    bool pokaz = true);
    void Odswiez();
    void WyswietlWynik();
    void przewin_dalej();
    void przewin_wstecz();
    void ZmienSkorke(const std::string& name);
    void UstawWymiaryOkienka();
    // Raises the balloon and its strip above other windows, when showing (without taking the keyboard
    // from the window the user works in).
    void Send2Top();
    // The tray icon's left click: nothing without results, else hide or show.
    void PrzelaczWidocznosc();
    // Files dropped on the balloon: one video or folder starts a download.
    void Upuszczono(const QList<QUrl>& urls);

    const std::vector<std::shared_ptr<TWynikPoszukiwan>>& WynikiPoszukiwan() const { return wyniki_; }
    int aktualna_zakladka() const { return aktualna_zakladka_; }
    TSkin& Skorka() { return Skorka_; }
    TReklama2Form& Reklama() { return *reklama_; }
    QMenu* HelpPopupMenu;

    // controls
    TSkinImage* Image1;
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
    QTimer* PodwKlikTimer;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // rendering (BaloonRender.cpp)
    void Render(TWynikPoszukiwan& r);
    int RenderCounterGroup(bool shown); // the widest the name may be
    void RenderRating(const TWynikPoszukiwan& r);
    void RenderComparison(TWynikPoszukiwan& r);
    void RenderLinkIcons(const TWynikPoszukiwan& r);
    void UkryjPokazStrzalkiFPS();
    bool MaLink(const TWynikPoszukiwan& r, TSkinSite site) const;
    void Pokaz(TSkinImage* image, int picture);

    // actions (BaloonFrmActions.cpp)
    void ConnectActions();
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
    void PrzewinClick(bool dalej);
    QMenu* CreateHelpMenu();

    TBaloonHost& host_;
    TDesktop& desktop_;
    TSkin Skorka_;
    TReklama2Form* reklama_;
    std::vector<std::shared_ptr<TWynikPoszukiwan>> wyniki_;
    int aktualna_zakladka_ = 0;
    int klikniecia_ = 0;      // clicks on the file name since the timer started
    std::string ostatniBlad_; // a rendering error is reported once, not at every activation
};

} // namespace subvane::forms
