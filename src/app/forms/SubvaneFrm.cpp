#include "app/forms/SubvaneFrm.h"

#include "app/AppSettings.h"
#include "app/ParametryTech.h"
#include "app/PobieranieNapisow.h"
#include "app/ServerMessage.h"
#include "app/ServicePages.h"
#include "app/SingleInstance.h"
#include "app/VideoAdvice.h"
#include "app/forms/AboutFrm.h"
#include "app/forms/CheckRegistryFrm.h"
#include "app/forms/DownloadUi.h"
#include "app/forms/FilmInfoFrm.h"
#include "app/forms/KolejkaFrm.h"
#include "app/forms/NapisyTestoweFrm.h"
#include "app/forms/Opcjefrm.h"
#include "app/forms/PoprawkiFrm.h"
#include "app/forms/PopupMenuIcons.h"
#include "app/forms/ProgramIcon.h"
#include "app/forms/TrayIcon.h"
#include "app/forms/UploadHost.h"
#include "app/forms/VideoAdviceBalloon.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowEndpoint.h"
#include "service/forms/AdditionalMsgFrm.h"
#include "service/forms/AktualizacjaFrm.h"
#include "service/forms/ReportBadSubsFrm.h"
#include "service/forms/ServiceRequest.h"
#include "service/forms/SubtitlesFileSearcherFrm.h"
#include "service/forms/ZalogujFrm.h"
#include "settings/Settings.h"
#include "subtitles/MediaInfo.h"
#include "subtitles/VideoExtensions.h"
#include "subtitles/md5.h"
#include "ui/CacheOkladek.h"
#include "ui/forms/MovieFileSearcherFrm.h"
#include "ui/forms/PrzypiszFilm.h"
#include "ui/forms/ReportBadAssocationFrm.h"
#include "ui/forms/wyszukiwarkaFrm.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QMenu>
#include <QTimer>

#include <filesystem>
#include <iostream>

namespace subvane::forms {

namespace {

// The account as the windows that propose a file's movie reach it: the login gate, and requests that
// run off the main thread while the window waits.
TKonto KontoProgramu() {
    return {LoginGate, [](QWidget* window, std::shared_ptr<TApiSubvane> api, std::function<void(bool)> done) {
                RunServiceRequest(
                    window, std::move(api),
                    [done = std::move(done)](const TRequestOutcome& outcome) { done(outcome.answered); });
            }};
}

} // namespace

TSubvaneFrm::TSubvaneFrm() {
    const int runs = Setting(ustawienia::uruchomien);
    bool counted = true;
    try {
        SetSetting(ustawienia::uruchomien, runs + 1);
        if (Setting(ustawienia::PierwszeUruchomienie) == 0)
            SetSetting(ustawienia::PierwszeUruchomienie, DayNumberToday());
    } catch (const std::exception& e) {
        // The program runs with the defaults; the user is told once which folder cannot be written.
        counted = false;
        const std::string folder = SettingsInifile().FileName().parent_path().string();
        std::cerr << "napisy: " << e.what() << '\n';
        QTimer::singleShot(0, this, [folder] {
            ShowMessage(TMessageKind::Warning,
                        "Nie można zapisać ustawień w katalogu:\r\n\r\n" + folder +
                            "\r\n\r\nProgram działa z ustawieniami domyślnymi i nie zapamięta ich zmian.",
                        TMessageButtons::Ok);
        });
    }

    aktualizacjaFrm_ = new TAktualizacjaFrm(desktop_);
    additionalMsgFrm_ = new TAdditionalMsgFrm(desktop_);
    reportBadSubsFrm_ = new TReportBadSubsFrm;
    aboutFrm_ = new TAboutFrm(desktop_);
    connect(aboutFrm_, &TAboutFrm::UpdateCheckRequested, this,
            [this] { aktualizacjaFrm_->SprawdzAktualizacje(aboutFrm_); });
    connect(reportBadSubsFrm_, &TReportBadSubsFrm::AdviceOpened, this,
            [this] { ShowVideoAdvice(desktop_, AdviceBadSubs); });
    connect(reportBadSubsFrm_, &TReportBadSubsFrm::AdviceOffered, this,
            [this] { ShowVideoAdviceBalloon(AdviceBadSubs); });
    menu_ = CreateMenu();
    tray_ = new TTrayIcon(menu_, this);
    downloadUi_ = std::make_unique<TDownloadUi>(*tray_, desktop_, *aktualizacjaFrm_, *additionalMsgFrm_);
    flow_ = std::make_unique<TPobieranieNapisow>(*downloadUi_);
    downloadUi_->SetFlow(flow_.get());

    kolejkaFrm_ =
        new TKolejkaFrm(KolejkaInifile(), desktop_, [this](const std::string& path, TWindowHandle h) {
            flow_->PobierzNapisy(path, 0, {NotifyMyProcess, h}, DlFromFile); // the queue asks for Polish
        });
    poprawkiFrm_ = new TPoprawkiFrm([this](QWidget* parent) {
        std::vector<std::string> chosen = ChooseVideoFiles(false, parent);
        return chosen.empty() ? std::string() : chosen.front();
    });
    filmInfoFrm_ = new TFilmInfofrm;
    napisyTestoweFrm_ = new TNapisyTestoweFrm;
    cacheOkladek_ = std::make_unique<TCache_okladek>();
    wyszukiwarkaFrm_ = new TwyszukiwarkaFrm(*cacheOkladek_, desktop_);
    reportBadAssocationFrm_ = new TReportBadAssocationFrm(*wyszukiwarkaFrm_, KontoProgramu());
    baloonFrm_ = new TBaloonFrm(*this, desktop_);
    downloadUi_->SetBaloon(baloonFrm_);
    // The balloon's help goes into the tray menu just before the login entry (or the exit at the end).
    QAction* before = menu_->findChild<QAction*>(QStringLiteral("Zaloguj1"));
    if (!before)
        before = menu_->findChild<QAction*>(QStringLiteral("Zakocz1"));
    menu_->insertMenu(before, baloonFrm_->HelpPopupMenu)->setIcon(PopupMenuIcon(TMenuIcon::Pomoc));
    connect(tray_, &TTrayIcon::Clicked, baloonFrm_, &TBaloonFrm::PrzelaczWidocznosc);
    movieFileSearcherFrm_ = new TMovieFileSearcherFrm(
        [this](const std::string& video, int lang) { PobierzNapisyZPliku(video, lang); });
    downloadUi_->SetMovieFileSearcher(movieFileSearcherFrm_);
    uploadHost_ = std::make_unique<TUploadHost>(*tray_, desktop_);
    subtitlesFileSearcherFrm_ = new TSubtitlesFileSearcherFrm(*uploadHost_);
    checkRegistryFrm_ = new TCheckRegistryFrm(desktop_, StartedForAnotherProgram());
    opcjeFrm_ = new TOpcjefrm(desktop_);
    connect(opcjeFrm_, &TOpcjefrm::AdviceOffered, this, [this] { ShowVideoAdviceBalloon(AdviceRank); });
    connect(opcjeFrm_, &TOpcjefrm::IntegrationCheckRequested, this, [this] { checkRegistryFrm_->Pokaz(); });
    // Also while the balloon is hidden: the next balloon wears the skin chosen.
    connect(opcjeFrm_, &TOpcjefrm::SkinChosen, this,
            [this](const QString& name) { baloonFrm_->ZmienSkorke(name.toStdString()); });
    endpoint_ = new TWindowEndpoint(
        [this](std::uint32_t dwData, TWindowHandle, std::string_view bytes) {
            if (const auto lines = ReceivedText(dwData, bytes))
                CheckParams(*lines);
            return 1;
        },
        kMainWindowClass, this);
    flow_->SetUchwytOkna(endpoint_->Handle());

    TestoweNapisyTimer = new QTimer(this);
    TestoweNapisyTimer->setInterval(3000);
    connect(TestoweNapisyTimer, &QTimer::timeout, this, &TSubvaneFrm::TestoweNapisyTimerTimer);
    // Without a counter every start would look like the first one.
    if (runs == 0 && counted) {
        tray_->ShowMessage(QStringLiteral("Subvane - pierwsze uruchomienie"),
                           QStringLiteral("Kliknij na ikonkę, aby otworzyć menu programu."), 10000);
        TestoweNapisyTimer->start();
    }
}

void TSubvaneFrm::TestoweNapisyTimerTimer() {
    TestoweNapisyTimer->stop();
    if (checkRegistryFrm_->Sprawdzanie()) {
        TestoweNapisyTimer->start(); // asked once the integration check has had its say
        return;
    }
    if (checkRegistryFrm_->isVisible())
        return; // one question at a time: the integration check came first
    if (ShowMessage(TMessageKind::Confirmation,
                    "Jest to Twoje pierwsze uruchomienie programu, czy chcesz wykonać test na poprawność "
                    "pobierania napisów?",
                    TMessageButtons::YesNo) == TMessageAnswer::Yes)
        napisyTestoweFrm_->show();
}

TSubvaneFrm::~TSubvaneFrm() {
    delete kolejkaFrm_;
    delete poprawkiFrm_;
    delete filmInfoFrm_;
    delete napisyTestoweFrm_;
    delete reportBadAssocationFrm_;
    delete wyszukiwarkaFrm_;
    delete aktualizacjaFrm_;
    delete additionalMsgFrm_;
    delete reportBadSubsFrm_;
    delete aboutFrm_;
    downloadUi_->SetBaloon(nullptr);
    delete baloonFrm_;
    delete subtitlesFileSearcherFrm_;
    downloadUi_->SetMovieFileSearcher(nullptr);
    delete movieFileSearcherFrm_;
    delete checkRegistryFrm_;
    delete opcjeFrm_;
    downloadUi_->SetFlow(nullptr);
    flow_.reset(); // tells the pool its owner is gone and ends the pool's threads
}

QMenu* TSubvaneFrm::CreateMenu() {
    auto* menu = new QMenu;
    // Each item is named, so the balloon's help and the tests can find it.
    const auto item = [this](QMenu* in, const char* name, const QString& caption, auto&& action) {
        QAction* a = in->addAction(caption, this, std::forward<decltype(action)>(action));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    const auto open = [this](std::string (*page)()) { return [this, page] { desktop_.OpenUrl(page()); }; };

    menu->setDefaultAction(item(menu, "Pobierz2", QStringLiteral("Pobierz napisy (wybierz plik)"), [this] {
        for (const auto& file : ChooseVideoFiles())
            PobierzNapisyZPliku(file, Setting(ustawienia::jezyk));
    }));
    item(menu, "PobierzNapisywskakatalog1", QStringLiteral("Pobierz napisy (wybierz katalog)"),
         &TSubvaneFrm::PobierzNapisyZKatalogu);

    QMenu* napisy = menu->addMenu(QStringLiteral("Napisy (więcej opcji)"));
    napisy->menuAction()->setObjectName(QStringLiteral("Napisy2"));
    item(napisy, "Dodaj2", QStringLiteral("Dodaj nowe"), &TSubvaneFrm::DodajNoweNapisy);
    item(napisy, "Dodajpoprawione1", QStringLiteral("Dodaj poprawione, lepsze napisy"), [this] {
        if (LoginGate() && !poprawkiFrm_->isVisible()) // corrections need the account
            poprawkiFrm_->exec();
    });
    napisy->addSeparator();
    item(napisy, "Kolejkaoczekujcychnapobranie1", QStringLiteral("Kolejka oczekujących na pobranie"),
         [this] { kolejkaFrm_->show(); });
    napisy->addSeparator();
    QAction* zglos = item(napisy, "Zgoniepasujcenapisy2", QStringLiteral("Zgłoś niepasujące napisy"), [] {});
    zglos->setEnabled(false); // reports go from the result balloon, which knows the file
    zglos->setVisible(false);
    item(napisy, "Pobierznapisytestowe1", QStringLiteral("Pobierz napisy testowe"),
         [this] { napisyTestoweFrm_->show(); });
    menu->addSeparator();

    item(menu, "Pokaopisfilmu1", QStringLiteral("Pokaż opis filmu (wybierz plik)"), [this] {
        for (const auto& file : ChooseVideoFiles())
            PokazOpis(TOpisOpenMode::OpenFromFile, file, {});
    });
    item(menu, "ObliczIDfilmu1", QStringLiteral("Pokaż parametry filmu (wybierz plik)"), [this] {
        for (const auto& file : ChooseVideoFiles())
            PokazParametryTech(file);
    });
    item(menu, "KatalogFilmwSubvane1", QStringLiteral("Katalog Filmów Subvane"),
         [this] { wyszukiwarkaFrm_->PokazKatalog(); });
    menu->addSeparator();
    item(menu, "Opcje2", QStringLiteral("Opcje"), &TSubvaneFrm::PokazOpcje);

    QMenu* info = menu->addMenu(QStringLiteral("Info"));
    info->menuAction()->setObjectName(QStringLiteral("Info2"));
    item(info, "Filminstruktaowy1", QStringLiteral("Film instruktażowy"), open(StronaFilmuInstruktazowego));
    item(info, "Stronawww2", QStringLiteral("Strona WWW"), open(StronaGlowna));
    item(info, "Forum1", QStringLiteral("Forum"), open(StronaForum));
    item(info, "WspomSubvane1", QStringLiteral("Wspomóż Subvane"), open(StronaWsparcia));
    info->addSeparator();
    item(info, "Aktualizacja2", QStringLiteral("Sprawdź dostępność aktualizacji"),
         [this] { aktualizacjaFrm_->SprawdzAktualizacje(); });
    item(info, "Kontaktemail2", QStringLiteral("Kontakt e-mail"), open(StronaKontaktu));
    item(info, "Autor1", QStringLiteral("O Programie"), [this] { aboutFrm_->Pokaz(); });

    QAction* zaloguj = item(menu, "Zaloguj1", QString(), [] { ZalogujLubWyloguj(); });
    connect(menu, &QMenu::aboutToShow, this, [zaloguj] {
        const bool zalogowany = UstawionyLogin_i_Haslo();
        zaloguj->setText(
            zalogowany ? QStringLiteral("Wyloguj (%1)").arg(QString::fromStdString(Setting(ustawienia::nick)))
                       : QStringLiteral("Zaloguj"));
        zaloguj->setIcon(PopupMenuIcon(zalogowany ? TMenuIcon::Wyloguj : TMenuIcon::Zaloguj));
    });
    item(menu, "Zakocz1", QStringLiteral("Zakończ"), &TSubvaneFrm::Zakoncz);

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
        menu->findChild<QAction*>(QString::fromLatin1(name))->setIcon(PopupMenuIcon(picture));
    napisy->setIcon(ProgramIcon());
    return menu;
}

void TSubvaneFrm::ShowVideoAdviceBalloon(TVideoAdvice kind) {
    forms::ShowVideoAdviceBalloon(*tray_, desktop_, kind);
}

void TSubvaneFrm::PobierzNapisyZKatalogu() {
    QString folder = QFileDialog::getExistingDirectory(nullptr, QStringLiteral("wybierz katalog:"));
    if (!folder.isEmpty())
        movieFileSearcherFrm_->Szukaj(folder.toStdString(), Setting(ustawienia::jezyk));
}

void TSubvaneFrm::DodajNoweNapisy() {
    std::error_code ec;
    std::string last = Setting(ustawienia::OstKatalogDodNap);
    QString folder = QFileDialog::getExistingDirectory(
        nullptr, QStringLiteral("wybierz katalog:"),
        std::filesystem::is_directory(last, ec) ? QString::fromStdString(last) : QString());
    if (folder.isEmpty())
        return;
    SetSetting(ustawienia::OstKatalogDodNap, folder.toStdString());
    subtitlesFileSearcherFrm_->Szukaj(folder.toStdString());
}

void TSubvaneFrm::Zakoncz() {
    flow_->AnulujWszystkie();
    QApplication::quit();
}

std::vector<std::string> TSubvaneFrm::OwnArguments() {
    std::vector<std::string> own;
    QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i)
        own.push_back(args[i].toStdString());
    return own;
}

bool TSubvaneFrm::StartedForAnotherProgram() {
    return ParseOwnCommandLine(OwnArguments()).handle.has_value();
}

std::vector<std::string> TSubvaneFrm::ChooseVideoFiles(bool several, QWidget* parent) {
    // "Filmy|*.avi;..." becomes the dialog's "Filmy (*.avi ...)".
    std::string filter = OpenDialogFilter();
    QString patterns = QString::fromStdString(filter.substr(filter.find('|') + 1)).replace(u';', u' ');
    const QString filmy = QStringLiteral("Filmy (%1)").arg(patterns);
    QStringList files = several
                            ? QFileDialog::getOpenFileNames(parent, QString(), QString(), filmy)
                            : QStringList{QFileDialog::getOpenFileName(parent, QString(), QString(), filmy)};
    files.removeAll(QString());
    std::vector<std::string> chosen;
    for (const auto& file : files)
        chosen.push_back(file.toStdString());
    return chosen;
}

void TSubvaneFrm::CheckParams(const std::optional<std::vector<std::string>>& params) {
    std::vector<std::string> own;
    if (!params) {
        own = OwnArguments();
        if (own.empty())
            return;
    }
    if (params && params->size() <= 1) {
        // Started again without arguments: the user wants the program. Without a notification area
        // the menu has no icon to hang from, so it opens where the pointer is.
        PokazMenuPrzyWskazniku();
        return;
    }
    TCommandLine line = params ? ParseForwardedCommandLine(*params) : ParseOwnCommandLine(own);
    if (line.komentarz)
        Komentarz(line.target);
    if (line.pobierz || line.pobierz_ang) {
        tSubNotifyMode notify =
            line.handle ? tSubNotifyMode{NotifyAnotherProcess, *line.handle} : tSubNotifyMode{};
        try {
            flow_->PobierzNapisy(line.target, line.pobierz_ang ? 1 : 0, notify, DlFromFile);
        } catch (const std::exception& e) {
            ShowMessage(TMessageKind::Error, e.what(), TMessageButtons::Ok);
        }
    }
    if (line.opis)
        PokazOpis(TOpisOpenMode::OpenFromFile, line.target, {});
    if (line.videoinfo)
        PokazParametryTech(line.target);
    if (line.dodaj && !line.target.empty()) {
        std::error_code ec;
        subtitlesFileSearcherFrm_->Szukaj(std::filesystem::absolute(line.target, ec).parent_path().string());
    }
    if (line.hash)
        flow_->PobierzNapisy(HashFromTarget(line.target), Setting(ustawienia::jezyk), PokazBalloon,
                             DlFromHash);
    if (line.kolejka && !kolejkaFrm_->isVisible())
        kolejkaFrm_->show();
    if (line.wybierz)
        menu_->defaultAction()->trigger();
    if (line.opcje)
        PokazOpcje();
}

void TSubvaneFrm::PokazMenuPrzyWskazniku() {
    menu_->popup(QCursor::pos());
    menu_->activateWindow();
}

void TSubvaneFrm::PokazOpcje() {
    opcjeFrm_->show();
    opcjeFrm_->raise();
    opcjeFrm_->activateWindow();
}

void TSubvaneFrm::Komentarz(const std::string& target) {
    std::string hash = KomentarzHash(target);
    if (!hash.empty())
        desktop_.OpenUrl(StronaKomentarzy(hash, std::filesystem::path(target).stem().string()));
    else
        ShowMessage(TMessageKind::Information,
                    "Aby zobaczyć komentarze wymagany jest plik filmowy o takiej samej nazwie jak napisy",
                    TMessageButtons::Ok);
    QMetaObject::invokeMethod(qApp, &QApplication::quit, Qt::QueuedConnection);
}

void TSubvaneFrm::PokazOpis(TOpisOpenMode mode, const std::string& filePath, const std::string& fileHash) {
    std::string hash = fileHash;
    if (mode == TOpisOpenMode::OpenFromFile) {
        try {
            hash = MD5DigestToHex(MD5OfFileHead(filePath));
        } catch (const std::exception& e) {
            ShowMessage(TMessageKind::Error, e.what(), TMessageButtons::Ok);
            return;
        }
    }
    desktop_.OpenUrl(StronaOpisu(hash, std::filesystem::path(filePath).filename().string()));
}

void TSubvaneFrm::PokazOpisPoHashu(const std::string& path, const std::string& hash) {
    PokazOpis(TOpisOpenMode::OpenFromHash, path, hash);
}

void TSubvaneFrm::ZglosZleNapisy(TWynikPoszukiwan& wynik) {
    reportBadSubsFrm_->ShowFor(wynik);
}

void TSubvaneFrm::PrzypiszFilm(TWynikPoszukiwan& wynik) {
    forms::PrzypiszFilm(baloonFrm_, wynik, *wyszukiwarkaFrm_, KontoProgramu(),
                        [this](const QPixmap& okladka) { baloonFrm_->PokazOkladke(okladka); });
}

void TSubvaneFrm::ZglosBledneSkojarzenie(TWynikPoszukiwan& wynik) {
    if (LoginGate())
        reportBadAssocationFrm_->ShowFor(wynik);
}

void TSubvaneFrm::PobierzNapisyUpuszczone(const std::string& path) {
    PobierzNapisyZPliku(path, Setting(ustawienia::jezyk));
}

void TSubvaneFrm::PobierzNapisyZPliku(const std::string& path, int lang) {
    try {
        flow_->PobierzNapisy(path, lang, PokazBalloon, DlFromFile);
    } catch (const std::exception& e) {
        ShowMessage(TMessageKind::Error, e.what(), TMessageButtons::Ok);
    }
}

void TSubvaneFrm::PokazParametryTech(const std::string& filePath) {
    try {
        filmInfoFrm_->AppendListing(ParametryTech(filePath));
    } catch (const std::exception& e) {
        ShowMessage(TMessageKind::Error, e.what(), TMessageButtons::Ok);
    }
}

bool SprawdzBibliotekeMediaInfo(TDesktop& desktop) {
    if (TMediaInfo::LibraryAvailable())
        return true;
    if (ShowMessage(
            TMessageKind::Error,
            "Błąd podczas ładowania biblioteki mediainfo.dll\r\n\r\nJeśli problem się powtarza konieczna "
            "jest ponowna instalacja programu.\r\n\r\nCzy chcesz pobrać najnowszą wersję Subvane?",
            TMessageButtons::YesNo) == TMessageAnswer::Yes)
        desktop.OpenUrl(StronaPobieraniaProgramu({}));
    return false;
}

} // namespace subvane::forms
