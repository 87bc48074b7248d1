#pragma once

#include <QIcon>

namespace subvane::forms {

// The tray menu's pictures, drawn here.
enum class TMenuIcon {
    Pobierz,   // a download
    Katalog,   // a folder of downloads
    Dodaj,     // an upload
    Popraw,    // corrections
    Kolejka,   // the queue
    Test,      // the test download
    Opis,      // the description page
    Parametry, // the technical facts
    Szukaj,    // the catalogue search
    Opcje,     // the options
    Info,      // the information submenu
    Pomoc,     // the video advice submenu
    Zaloguj,   // log in
    Wyloguj,   // log out
    Zakoncz,   // exit
};
QIcon PopupMenuIcon(TMenuIcon icon);

} // namespace subvane::forms
