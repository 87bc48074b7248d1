#pragma once

#include "platform/Desktop.h"

#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace subvane::forms {

class TAboutFrm;
class TAktualizacjaFrm;
class TDownloadUi;
class TKolejkaFrm;
class TMenuWindow;
class TMovieFacts;
class TMovieFileSearcherFrm;
class TNapisyTestoweFrm;
class TOpcjefrm;
class TPoprawkiFrm;
class TSubtitlesFileSearcherFrm;
class TTrayIcon;
class TwyszukiwarkaFrm;

// The tray icon's menu, also the result balloon's right-click menu: every command of the program, and
// the balloon's help before the login entry. Each item is named, so the tests find it. It hangs itself
// on the tray icon.
class TTrayMenu {
public:
    // What the items open.
    struct TOkna {
        TDesktop& desktop;
        TTrayIcon& tray;
        TDownloadUi& downloads;
        TMovieFacts& movieFacts;
        TMovieFileSearcherFrm& movieFileSearcher;
        TSubtitlesFileSearcherFrm& upload;
        TPoprawkiFrm& poprawki;
        TKolejkaFrm& kolejka;
        TNapisyTestoweFrm& napisyTestowe;
        TwyszukiwarkaFrm& wyszukiwarka;
        TOpcjefrm& opcje;
        TAktualizacjaFrm& aktualizacja;
        TAboutFrm& about;
        QMenu& pomoc; // the balloon's help
    };
    explicit TTrayMenu(TOkna okna);
    ~TTrayMenu();
    TTrayMenu(const TTrayMenu&) = delete;
    TTrayMenu& operator=(const TTrayMenu&) = delete;

    QMenu& Menu() { return *menu_; }
    // The menu where the pointer is (a start without arguments while the program runs: without a
    // notification area the menu has no icon to hang from); under Wayland, in a window of its own.
    void PokazPrzyWskazniku();

    // The commands the command line shares with the menu.
    void PobierzNapisyZWybranych(); // "Pobierz napisy (wybierz plik)"
    void PobierzNapisyZKatalogu();  // "Pobierz napisy (wybierz katalog)"
    void DodajNoweNapisy();         // "Dodaj nowe": a folder to the upload window
    void Zakoncz();                 // "Zakończ": downloads cancelled, the program ends

private:
    QAction* Item(QMenu& in, const char* name, const QString& caption, std::function<void()> action);
    void DodajNapisy(QMenu& napisy);
    void DodajInfo(QMenu& info);
    void DodajZaloguj();
    void DodajObrazki(QMenu& napisy);

    TOkna okna_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<TMenuWindow> okno_; // made the first time it is needed
};

} // namespace subvane::forms
