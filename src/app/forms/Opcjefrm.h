#pragma once

#include "app/AppSettings.h"
#include "app/Opcje.h"
#include "platform/Desktop.h"
#include "service/forms/ServiceRequest.h"

#include <QDialog>

class QSpinBox;

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QPushButton;
class QTreeWidget;

namespace subvane::forms {

class TLinkLabel;

// "Opcje": every control writes its setting the moment the user changes it; "Ok" only closes the
// window. Each activation loads the controls from the settings and refreshes the account's
// statistics in the background.
class TOpcjefrm : public QDialog {
    Q_OBJECT
public:
    explicit TOpcjefrm(TDesktop& desktop, QWidget* parent = nullptr);

    // Shows the window in front ("Opcje" in the tray menu, -opcje).
    void Pokaz();

    // Loads every control from its setting and refreshes the statistics (without asking to log in).
    void FormActivate();
    // `zaloguj`: with no stored login, ask for one first (else show the logged-out view).
    void OdswiezStatystyki(bool zaloguj);
    // The statistics request's end: the account's view as the answer allows.
    void OdswiezStatystykiTerminate(const TRequestOutcome& outcome, const TApiSubvane& api);
    void KontoWylogowane();    // every statistic "-", the stored login forgotten
    void KontoBezOdpowiedzi(); // every statistic "-", the login kept
    // A click on a skin in the list: its details, its preview, and the balloon switched to it.
    void ListBox1Click();
    void SkinPreviewImageClick(); // the other of the skin's two previews
    void CatchDirectories();      // fills the skin list

    QTabWidget* PageControl1;
    // "Konto"
    QLabel* Label3;
    TLinkLabel* ZalogujLabel;
    TLinkLabel* WylogujLabel;
    QLabel *PunktyLabel, *MiejsceLabel, *NapisyPobraneLabel, *NapisyDodaneLabel, *NapisyPobranLabel,
        *PoprawkiPrzyjeteLabel, *PoprawkiOdrzuconeLabel, *FilmyNoweLabel, *filmyLinkiLabel,
        *FilmyPrzypisaneLabel, *vipLabel;
    QToolButton* RefreshImage;
    TLinkLabel* Label10; // the ranking advice
    TLinkLabel* Label11; // "Zobacz TOP 600"
    // "Napisy"
    QComboBox *ComboBox2, *ComboBox1, *ComboBox3;             // language, format, encoding
    QComboBox *ComboBox4, *ComboBox5, *ComboBox6, *ComboBox7; // extensions
    QCheckBox* CheckBox3;                                     // the CD/DVD folder on
    QLineEdit* Edit4;                                         // that folder
    QToolButton *SpeedButton1, *SpeedButton2;                 // pick the folder, help
    QCheckBox *Kolejka_CheckBox, *CheckBox6;                  // queue, alternative search
    QCheckBox* Ponawiaj_CheckBox;                             // the queue retried by itself
    QCheckBox* NazwaZJezykiem_CheckBox;                       // film.pl.srt
    QComboBox *ComboBox9, *ComboBox8;                         // existing subtitles, whole folder
    // "Okładki folderów"
    QCheckBox *CheckBox_okladki_pobieraj, *CheckBox_okladki_ocena, *CheckBox_okladki_zastepuj,
        *CheckBox_okladki_ukryj;
    QStackedWidget* podglad; // okladka_brak, okladka_bez_oceny, okladka_z_ocena
    QLabel *okladka_brak, *okladka_bez_oceny, *okladka_z_ocena;
    // "Ustawienia"
    QButtonGroup *RadioGroup1, *RadioGroup2;
    QCheckBox *CheckBox4, *CheckBox2, *CheckBox7, *CheckBox9, *CheckBox1;
    TLinkLabel* Label32;
    // "Skórki"
    QListWidget* ListBox1;
    QLabel *SkinNazwaLabel, *SkinAutorLabel, *SkinKomunikatorLabel, *SkinwwwLabel;
    TLinkLabel *SkinEmailLabel, *SkinLinkLabel;
    TLinkLabel* SkinPreviewImage;
    TLinkLabel* Label8; // "Pobierz nowe skórki"
    // "Obserwowane katalogi": a folder per row, its subtitles' language in the second column
    QTreeWidget* KatalogiObserwowane;
    QPushButton *DodajKatalog, *UsunKatalog;
    QSpinBox* LimitZapytan;   // the limit of requests per minute for the folders and the queue's retries
    void DodajKatalogClick(); // the folder dialog; the folder chosen joins the list
    void UsunKatalogClick();  // the selected folder leaves the list

signals:
    void AdviceOffered();             // shown: the ranking advice may be offered in a balloon
    void IntegrationCheckRequested(); // "(kliknij aby sprawdzić status)"
    void SkinChosen(const QString& name);
    void WatchedFoldersChanged(); // the list of watched folders was saved

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* StronaKonto();
    QWidget* StronaNapisy();
    QHBoxLayout* KatalogCD(QWidget* page);
    QWidget* StronaOkladki();
    QWidget* StronaUstawienia();
    QWidget* StronaSkorki();
    QWidget* StronaObserwowane();
    void PokazObserwowane();
    void DodajWiersz(const TObserwowanyKatalog& katalog);
    void ZapiszObserwowane();                       // the list as shown, to the settings
    void PokazStatystyki(const TApiUserInfo* info); // null: "-" everywhere
    void podglad_okladki();

    TDesktop& desktop_;
    int numer_podgladu_ = 1; // which of the skin's previews shows
    bool loadedOnShow_ = false;
};

} // namespace subvane::forms
