#include "app/forms/SubvaneFrm.h"

#include "app/ParametryTech.h"
#include "app/PobieranieNapisow.h"
#include "app/ServerMessage.h"
#include "app/ServicePages.h"
#include "app/SingleInstance.h"
#include "app/forms/CheckRegistryFrm.h"
#include "app/forms/DownloadUi.h"
#include "app/forms/FilmInfoFrm.h"
#include "app/forms/KolejkaFrm.h"
#include "app/forms/NapisyTestoweFrm.h"
#include "app/forms/PoprawkiFrm.h"
#include "app/forms/TrayIcon.h"
#include "app/forms/UploadHost.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowEndpoint.h"
#include "service/forms/SubtitlesFileSearcherFrm.h"
#include "settings/Settings.h"
#include "subtitles/MediaInfo.h"
#include "subtitles/VideoExtensions.h"
#include "subtitles/md5.h"
#include "ui/CacheOkladek.h"
#include "ui/forms/MovieFileSearcherFrm.h"
#include "ui/forms/wyszukiwarkaFrm.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QTimer>

#include <filesystem>

namespace subvane::forms {

TSubvaneFrm::TSubvaneFrm() {
    int runs = Setting(ustawienia::uruchomien);
    SetSetting(ustawienia::uruchomien, runs + 1);
    if (Setting(ustawienia::PierwszeUruchomienie) == 0)
        SetSetting(ustawienia::PierwszeUruchomienie, DayNumberToday());

    menu_ = CreateMenu();
    tray_ = new TTrayIcon(menu_, this);
    downloadUi_ = std::make_unique<TDownloadUi>(*tray_, desktop_);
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
    baloonFrm_ = new TBaloonFrm(*this, desktop_);
    downloadUi_->SetBaloon(baloonFrm_);
    // The balloon's help goes into the tray menu just before the login entry (or the exit at the end).
    QAction* before = menu_->findChild<QAction*>(QStringLiteral("Zaloguj1"));
    if (!before)
        before = menu_->findChild<QAction*>(QStringLiteral("Zakocz1"));
    menu_->insertMenu(before, baloonFrm_->HelpPopupMenu);
    connect(tray_, &TTrayIcon::Clicked, baloonFrm_, &TBaloonFrm::PrzelaczWidocznosc);
    movieFileSearcherFrm_ = new TMovieFileSearcherFrm([this](const std::string& video, int lang) {
        try {
            flow_->PobierzNapisy(video, lang, PokazBalloon, DlFromFile);
        } catch (const std::exception& e) {
            ShowMessage(TMessageKind::Error, e.what(), TMessageButtons::Ok);
        }
    });
    downloadUi_->SetMovieFileSearcher(movieFileSearcherFrm_);
    uploadHost_ = std::make_unique<TUploadHost>(*tray_, desktop_);
    subtitlesFileSearcherFrm_ = new TSubtitlesFileSearcherFrm(*uploadHost_);
    checkRegistryFrm_ = new TCheckRegistryFrm(desktop_, StartedForAnotherProgram());
    endpoint_ = new TWindowEndpoint(
        [this](std::uint32_t dwData, TWindowHandle, std::string_view bytes) {
            if (dwData == 0)
                CheckParams(ReceivedLines(bytes));
            return 1;
        },
        kMainWindowClass, this);

    TestoweNapisyTimer = new QTimer(this);
    TestoweNapisyTimer->setInterval(3000);
    connect(TestoweNapisyTimer, &QTimer::timeout, this, &TSubvaneFrm::TestoweNapisyTimerTimer);
    if (runs == 0) {
        tray_->ShowMessage(QStringLiteral("Subvane - pierwsze uruchomienie"),
                           QStringLiteral("Kliknij na ikonkę, aby otworzyć menu programu."), 10000);
        TestoweNapisyTimer->start();
    }
}

void TSubvaneFrm::TestoweNapisyTimerTimer() {
    TestoweNapisyTimer->stop();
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
    delete wyszukiwarkaFrm_;
    downloadUi_->SetBaloon(nullptr);
    delete baloonFrm_;
    delete subtitlesFileSearcherFrm_;
    downloadUi_->SetMovieFileSearcher(nullptr);
    delete movieFileSearcherFrm_;
    delete checkRegistryFrm_;
    downloadUi_->SetFlow(nullptr);
    flow_.reset(); // tells the pool its owner is gone and ends the pool's threads
}

QMenu* TSubvaneFrm::CreateMenu() {
    auto* menu = new QMenu;
    QAction* pobierz = menu->addAction(QStringLiteral("Pobierz napisy (wybierz plik)"), this, [this] {
        for (const auto& file : ChooseVideoFiles())
            flow_->PobierzNapisy(file, Setting(ustawienia::jezyk), PokazBalloon, DlFromFile);
    });
    menu->setDefaultAction(pobierz);
    menu->addAction(QStringLiteral("Pobierz napisy (wybierz katalog)"), this,
                    &TSubvaneFrm::PobierzNapisyZKatalogu)
        ->setObjectName(QStringLiteral("PobierzNapisywskakatalog1"));
    QMenu* napisy = menu->addMenu(QStringLiteral("Napisy (więcej opcji)"));
    napisy->addAction(QStringLiteral("Dodaj nowe"), this, &TSubvaneFrm::DodajNoweNapisy)
        ->setObjectName(QStringLiteral("Dodaj2"));
    napisy
        ->addAction(QStringLiteral("Dodaj poprawione, lepsze napisy"), this,
                    [this] {
                        if (!poprawkiFrm_->isVisible())
                            poprawkiFrm_->exec();
                    })
        ->setObjectName(QStringLiteral("Dodajpoprawione1"));
    napisy->addSeparator();
    napisy->addAction(QStringLiteral("Kolejka oczekujących na pobranie"), this,
                      [this] { kolejkaFrm_->show(); });
    napisy->addAction(QStringLiteral("Pobierz napisy testowe"), this, [this] { napisyTestoweFrm_->show(); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Pokaż opis filmu (wybierz plik)"), this, [this] {
        for (const auto& file : ChooseVideoFiles())
            PokazOpis(TOpisOpenMode::OpenFromFile, file, {});
    });
    menu->addAction(QStringLiteral("Pokaż parametry filmu (wybierz plik)"), this, [this] {
        for (const auto& file : ChooseVideoFiles())
            PokazParametryTech(file);
    });
    menu->addAction(QStringLiteral("Katalog Filmów Subvane"), this,
                    [this] { wyszukiwarkaFrm_->PokazKatalog(); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Zakończ"), this, &TSubvaneFrm::Zakoncz)
        ->setObjectName(QStringLiteral("Zakocz1"));
    return menu;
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

void TSubvaneFrm::PobierzNapisyUpuszczone(const std::string& path) {
    try {
        flow_->PobierzNapisy(path, Setting(ustawienia::jezyk), PokazBalloon, DlFromFile);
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
