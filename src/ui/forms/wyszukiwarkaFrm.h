#pragma once

#include "ui/PrzypisanieFilmu.h"
#include "ui/Wyszukiwarka.h"

#include <QDialog>
#include <QPixmap>

#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;

namespace subvane {
class TDesktop;
}

namespace subvane::forms {

class TRow_result_frame;

// The movie search window ("Katalog"): finds a movie in the service's catalogue while the user types,
// lists the matches with their covers, and lets the user pick one for a video file.
class TwyszukiwarkaFrm : public QDialog, private TWyszukiwarkaWidok {
    Q_OBJECT
public:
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

    // After a pick: the chosen movie's cover as its row showed it.
    QPixmap wybrana_okladka;
    const std::string& WybranyFilm() const { return wybranyFilm_; }

    TWyszukiwarka& Wyszukiwanie() { return szukaj_; }
    const std::vector<TRow_result_frame*>& Wiersze() const { return wiersze_; }

    // controls
    QLabel* Label7;          // the file name
    QLabel* Label8;          // "dodaj nowa pozycję"
    QLabel* Label9;          // invisible: a double click shows or hides the log
    QLineEdit* LabeledEdit1; // title
    QLineEdit* LabeledEdit2; // year
    QComboBox* ComboBox1;    // kind
    QWidget* TrwaWyszukiwanie_panel;
    QProgressBar* ProgressBar1;
    QWidget* Nieznaleziono_panel;
    QScrollArea* ScrollBox1;
    QPlainTextEdit* Memo1;
    QPushButton* AnulujButton; // outside the visible area: Escape closes the window
    QTimer* Timer1;
    QTimer* Wczytaj_okladki_Timer;

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // TWyszukiwarkaWidok
    void PokazSzukanie() override;
    void UstawPostep(int pozycja) override;
    void UruchomTimer(int ms) override;
    void ZatrzymajTimer() override;
    void PokazWyniki() override;
    void Loguj(const std::string& tekst) override;

    void BudujWiersze();
    void WczytajOkladki();
    void Wybierz(int tag);
    void OtworzLink(int tag, std::optional<TLinkSerwis> serwis);
    void UlozWiersze();

    TDesktop& desktop_;
    TWyszukiwarka szukaj_;
    std::string plik_;
    std::string wybranyFilm_;
    QWidget* lista_; // inside ScrollBox1: the rows
    std::vector<TRow_result_frame*> wiersze_;
};

} // namespace subvane::forms
