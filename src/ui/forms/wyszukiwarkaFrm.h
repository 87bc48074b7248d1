#pragma once

#include "ui/PrzypisanieFilmu.h"
#include "ui/Wyszukiwarka.h"

#include <QDialog>
#include <QPixmap>

#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QStackedWidget;
class QTimer;

namespace subvane {
class TDesktop;
}

namespace subvane::forms {

class TElidedLabel;
class TLinkLabel;
class TListaWynikow;

// The movie search window's controls, by their names.
struct TwyszukiwarkaControls {
    TElidedLabel* Label7;    // the file name
    TLinkLabel* Label8;      // "dodaj nowa pozycję"
    QLabel* Label9;          // invisible: a double click shows or hides the log
    QLineEdit* LabeledEdit1; // title
    QLineEdit* LabeledEdit2; // year
    QComboBox* ComboBox1;    // kind
    QStackedWidget* Wyniki;  // one of the panels below, or nothing before the first search
    QWidget* TrwaWyszukiwanie_panel;
    QProgressBar* ProgressBar1;
    QWidget* Nieznaleziono_panel; // nothing found, or why the search gave up
    QLabel* Komunikat;            // its text
    TListaWynikow* ScrollBox1;    // the matches
    QPlainTextEdit* Memo1;
    QTimer* Timer1;
    QTimer* Wczytaj_okladki_Timer;
};

// The movie search window ("Katalog"): finds a movie in the service's catalogue while the user types,
// lists the matches with their covers, and lets the user pick one for a video file.
class TwyszukiwarkaFrm : public QDialog, private TWyszukiwarkaWidok {
    Q_OBJECT
public:
    // The size the window opens with, when its texts fit.
    static constexpr QSize kRozmiar{771, 620};

    TwyszukiwarkaFrm(TCache_okladek& cache, TDesktop& desktop,
                     THttpGet get = ZwyklePobieranie(kMaxOdpowiedzWyszukiwania));
    ~TwyszukiwarkaFrm() override;

    // For a video file's name (no folder; empty from the tray): fills the fields from the name and
    // shows the window modally. The chosen movie's id, kWrocDoModeracji, or empty.
    std::string wybierz_film_dla_pliku(const std::string& fileName);
    // The catalogue from the tray: empty fields, not modal.
    void PokazKatalog();
    // The fields filled from a file name, as wybierz_film_dla_pliku does before it shows the window.
    void UstawPlik(const std::string& fileName);

    // After a pick: the chosen movie's cover as the cover cache keeps it (the row's thumbnail while
    // the cover has not come).
    QPixmap wybrana_okladka;
    const std::string& WybranyFilm() const { return wybranyFilm_; }

    TWyszukiwarka& Wyszukiwanie() { return szukaj_; }

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class TwyszukiwarkaTestView;

    QWidget* CreateNaglowek();
    QWidget* CreatePola();
    QWidget* CreateWyniki();

    // TWyszukiwarkaWidok
    void PokazSzukanie() override;
    void UstawPostep(int pozycja) override;
    void UruchomTimer(int ms) override;
    void ZatrzymajTimer() override;
    void PokazWyniki() override;
    void PokazBlad(const std::string& tekst) override;
    void Loguj(const std::string& tekst) override;

    void WczytajOkladki();
    void Wybierz(int tag);
    void OtworzLink(int tag, std::optional<TLinkSerwis> serwis);

    TDesktop& desktop_;
    TWyszukiwarka szukaj_;
    TwyszukiwarkaControls ui_;
    std::string plik_;
    std::string wybranyFilm_;
};

// What tests see of the search window beyond its interface: its controls.
class TwyszukiwarkaTestView {
public:
    explicit TwyszukiwarkaTestView(TwyszukiwarkaFrm& window) : window_(window) {}
    const TwyszukiwarkaControls& Controls() const { return window_.ui_; }

private:
    TwyszukiwarkaFrm& window_;
};

} // namespace subvane::forms
