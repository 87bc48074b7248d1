#include "app/forms/TrayMenu.h"

#include "app/ServicePages.h"
#include "app/forms/AboutFrm.h"
#include "app/forms/DownloadUi.h"
#include "app/forms/KolejkaFrm.h"
#include "app/forms/MenuWindow.h"
#include "app/forms/MovieFacts.h"
#include "app/forms/NapisyTestoweFrm.h"
#include "app/forms/Opcjefrm.h"
#include "app/forms/PoprawkiFrm.h"
#include "app/forms/PopupMenuIcons.h"
#include "app/forms/ProgramIcon.h"
#include "app/forms/TrayIcon.h"
#include "app/forms/VideoFileDialog.h"
#include "service/Konto.h"
#include "service/forms/AktualizacjaFrm.h"
#include "service/forms/SubtitlesFileSearcherFrm.h"
#include "service/forms/ZalogujFrm.h"
#include "settings/Settings.h"
#include "ui/forms/MovieFileSearcherFrm.h"
#include "ui/forms/wyszukiwarkaFrm.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QMenu>

#include <filesystem>

namespace subvane::forms {

TTrayMenu::TTrayMenu(TOkna okna) : okna_(okna), menu_(std::make_unique<QMenu>()) {
    QMenu& menu = *menu_;
    menu.setDefaultAction(Item(menu, "Pobierz2", QStringLiteral("Pobierz napisy (wybierz plik)"),
                               [this] { PobierzNapisyZWybranych(); }));
    Item(menu, "PobierzNapisywskakatalog1", QStringLiteral("Pobierz napisy (wybierz katalog)"),
         [this] { PobierzNapisyZKatalogu(); });
    QMenu* napisy = menu.addMenu(QStringLiteral("Napisy (więcej opcji)"));
    napisy->menuAction()->setObjectName(QStringLiteral("Napisy2"));
    DodajNapisy(*napisy);
    menu.addSeparator();

    Item(menu, "Pokaopisfilmu1", QStringLiteral("Pokaż opis filmu (wybierz plik)"),
         [this] { okna_.movieFacts.PokazOpis(ChooseVideoFiles()); });
    Item(menu, "ObliczIDfilmu1", QStringLiteral("Pokaż parametry filmu (wybierz plik)"),
         [this] { okna_.movieFacts.PokazParametryTech(ChooseVideoFiles()); });
    Item(menu, "KatalogFilmwSubvane1", QStringLiteral("Katalog Filmów Subvane"),
         [this] { okna_.wyszukiwarka.PokazKatalog(); });
    menu.addSeparator();
    Item(menu, "Opcje2", QStringLiteral("Opcje"), [this] { okna_.opcje.Pokaz(); });

    QMenu* info = menu.addMenu(QStringLiteral("Info"));
    info->menuAction()->setObjectName(QStringLiteral("Info2"));
    DodajInfo(*info);
    menu.addMenu(&okna_.pomoc)->setIcon(PopupMenuIcon(TMenuIcon::Pomoc));
    DodajZaloguj();
    Item(menu, "Zakocz1", QStringLiteral("Zakończ"), [this] { Zakoncz(); });
    DodajObrazki(*napisy);
    okna_.tray.SetContextMenu(menu);
}

TTrayMenu::~TTrayMenu() = default;

QAction* TTrayMenu::Item(QMenu& in, const char* name, const QString& caption, std::function<void()> action) {
    QAction* a = in.addAction(caption, menu_.get(), std::move(action));
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

void TTrayMenu::DodajNapisy(QMenu& napisy) {
    Item(napisy, "Dodaj2", QStringLiteral("Dodaj nowe"), [this] { DodajNoweNapisy(); });
    Item(napisy, "Dodajpoprawione1", QStringLiteral("Dodaj poprawione, lepsze napisy"), [this] {
        if (LoginGate() && !okna_.poprawki.isVisible()) // corrections need the account
            okna_.poprawki.exec();
    });
    napisy.addSeparator();
    Item(napisy, "Kolejkaoczekujcychnapobranie1", QStringLiteral("Kolejka oczekujących na pobranie"),
         [this] { okna_.kolejka.Pokaz(); });
    napisy.addSeparator();
    Item(napisy, "Pobierznapisytestowe1", QStringLiteral("Pobierz napisy testowe"),
         [this] { okna_.napisyTestowe.show(); });
}

void TTrayMenu::DodajInfo(QMenu& info) {
    const auto open = [this](std::string (*page)()) {
        return [this, page] { okna_.desktop.OpenUrl(page()); };
    };
    Item(info, "Filminstruktaowy1", QStringLiteral("Film instruktażowy"), open(StronaFilmuInstruktazowego));
    Item(info, "Stronawww2", QStringLiteral("Strona WWW"), open(StronaGlowna));
    Item(info, "Forum1", QStringLiteral("Forum"), open(StronaForum));
    Item(info, "WspomSubvane1", QStringLiteral("Wspomóż Subvane"), open(StronaWsparcia));
    info.addSeparator();
    Item(info, "Aktualizacja2", QStringLiteral("Sprawdź dostępność aktualizacji"),
         [this] { okna_.aktualizacja.SprawdzAktualizacje(); });
    Item(info, "Kontaktemail2", QStringLiteral("Kontakt e-mail"), open(StronaKontaktu));
    Item(info, "Autor1", QStringLiteral("O Programie"), [this] { okna_.about.Pokaz(); });
}

// "Zaloguj", or "Wyloguj (nick)" with a stored login: the caption is made each time the menu opens.
void TTrayMenu::DodajZaloguj() {
    QAction* zaloguj = Item(*menu_, "Zaloguj1", QString(), [] { ZalogujLubWyloguj(); });
    QObject::connect(menu_.get(), &QMenu::aboutToShow, menu_.get(), [zaloguj] {
        const bool zalogowany = UstawionyLogin_i_Haslo();
        zaloguj->setText(
            zalogowany ? QStringLiteral("Wyloguj (%1)").arg(QString::fromStdString(Setting(ustawienia::nick)))
                       : QStringLiteral("Zaloguj"));
        zaloguj->setIcon(PopupMenuIcon(zalogowany ? TMenuIcon::Wyloguj : TMenuIcon::Zaloguj));
    });
}

void TTrayMenu::DodajObrazki(QMenu& napisy) {
    const std::pair<const char*, TMenuIcon> pictures[] = {
        {"Pobierz2", TMenuIcon::Pobierz},
        {"PobierzNapisywskakatalog1", TMenuIcon::Katalog},
        {"Dodaj2", TMenuIcon::Dodaj},
        {"Dodajpoprawione1", TMenuIcon::Popraw},
        {"Kolejkaoczekujcychnapobranie1", TMenuIcon::Kolejka},
        {"Pobierznapisytestowe1", TMenuIcon::Test},
        {"Pokaopisfilmu1", TMenuIcon::Opis},
        {"ObliczIDfilmu1", TMenuIcon::Parametry},
        {"KatalogFilmwSubvane1", TMenuIcon::Szukaj},
        {"Opcje2", TMenuIcon::Opcje},
        {"Info2", TMenuIcon::Info},
        {"Aktualizacja2", TMenuIcon::Pobierz},
        {"Zakocz1", TMenuIcon::Zakoncz},
    };
    for (const auto& [name, picture] : pictures)
        menu_->findChild<QAction*>(QString::fromLatin1(name))->setIcon(PopupMenuIcon(picture));
    napisy.setIcon(ProgramIcon());
}

void TTrayMenu::PokazPrzyWskazniku() {
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        if (!okno_)
            okno_ = std::make_unique<TMenuWindow>(*menu_);
        okno_->show();
        return;
    }
    menu_->popup(QCursor::pos());
    menu_->activateWindow();
}

void TTrayMenu::PobierzNapisyZWybranych() {
    for (const auto& file : ChooseVideoFiles())
        okna_.downloads.Flow().PobierzNapisy(file, Setting(ustawienia::jezyk), {}, DlFromFile);
}

void TTrayMenu::PobierzNapisyZKatalogu() {
    const QString folder = QFileDialog::getExistingDirectory(nullptr, QStringLiteral("wybierz katalog:"));
    if (!folder.isEmpty())
        okna_.movieFileSearcher.Szukaj(folder.toStdString(), Setting(ustawienia::jezyk));
}

void TTrayMenu::DodajNoweNapisy() {
    std::error_code ec;
    const std::string last = Setting(ustawienia::OstKatalogDodNap);
    const QString folder = QFileDialog::getExistingDirectory(
        nullptr, QStringLiteral("wybierz katalog:"),
        std::filesystem::is_directory(last, ec) ? QString::fromStdString(last) : QString());
    if (folder.isEmpty())
        return;
    SetSetting(ustawienia::OstKatalogDodNap, folder.toStdString());
    okna_.upload.Szukaj(folder.toStdString());
}

void TTrayMenu::Zakoncz() {
    okna_.downloads.Flow().AnulujWszystkie();
    QApplication::quit();
}

} // namespace subvane::forms
