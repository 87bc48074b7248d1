#include "app/forms/SubvaneFrm.h"

#include "app/ParametryTech.h"
#include "app/PobieranieNapisow.h"
#include "app/ServerMessage.h"
#include "app/ServicePages.h"
#include "app/SingleInstance.h"
#include "app/forms/DownloadUi.h"
#include "app/forms/FilmInfoFrm.h"
#include "app/forms/KolejkaFrm.h"
#include "app/forms/NapisyTestoweFrm.h"
#include "app/forms/TrayIcon.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowEndpoint.h"
#include "settings/Settings.h"
#include "subtitles/MediaInfo.h"
#include "subtitles/VideoExtensions.h"
#include "subtitles/md5.h"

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
    filmInfoFrm_ = new TFilmInfofrm;
    napisyTestoweFrm_ = new TNapisyTestoweFrm;
    baloonFrm_ = new TBaloonFrm(*this, desktop_);
    downloadUi_->SetBaloon(baloonFrm_);
    // The balloon's help goes into the tray menu just before the login entry (or the exit at the end).
    QAction* before = menu_->findChild<QAction*>(QStringLiteral("Zaloguj1"));
    if (!before)
        before = menu_->findChild<QAction*>(QStringLiteral("Zakocz1"));
    menu_->insertMenu(before, baloonFrm_->HelpPopupMenu);
    connect(tray_, &TTrayIcon::Clicked, baloonFrm_, &TBaloonFrm::PrzelaczWidocznosc);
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
    if (ShowMessage(TMessageKind::Confirmation,
                    "Jest to Twoje pierwsze uruchomienie programu, czy chcesz wykonać test na poprawność "
                    "pobierania napisów?",
                    TMessageButtons::YesNo) == TMessageAnswer::Yes)
        napisyTestoweFrm_->show();
}

TSubvaneFrm::~TSubvaneFrm() {
    delete kolejkaFrm_;
    delete filmInfoFrm_;
    delete napisyTestoweFrm_;
    downloadUi_->SetBaloon(nullptr);
    delete baloonFrm_;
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
    menu->addAction(QStringLiteral("Pobierz napisy (wybierz katalog)"), this, [this] {
        QString folder = QFileDialog::getExistingDirectory(nullptr, QStringLiteral("wybierz katalog:"));
        if (!folder.isEmpty())
            downloadUi_->WyszukajFilmyWKatalogu(folder.toStdString(), Setting(ustawienia::jezyk));
    });
    QMenu* napisy = menu->addMenu(QStringLiteral("Napisy (więcej opcji)"));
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
    menu->addSeparator();
    menu->addAction(QStringLiteral("Zakończ"), this, &TSubvaneFrm::Zakoncz)
        ->setObjectName(QStringLiteral("Zakocz1"));
    return menu;
}

void TSubvaneFrm::Zakoncz() {
    flow_->AnulujWszystkie();
    QApplication::quit();
}

std::vector<std::string> TSubvaneFrm::ChooseVideoFiles() {
    // "Filmy|*.avi;..." becomes the dialog's "Filmy (*.avi ...)".
    std::string filter = OpenDialogFilter();
    QString patterns = QString::fromStdString(filter.substr(filter.find('|') + 1)).replace(u';', u' ');
    QStringList files = QFileDialog::getOpenFileNames(nullptr, QString(), QString(),
                                                      QStringLiteral("Filmy (%1)").arg(patterns));
    std::vector<std::string> chosen;
    for (const auto& file : files)
        chosen.push_back(file.toStdString());
    return chosen;
}

void TSubvaneFrm::CheckParams(const std::optional<std::vector<std::string>>& params) {
    std::vector<std::string> own;
    if (!params) {
        QStringList args = QCoreApplication::arguments();
        for (qsizetype i = 1; i < args.size(); ++i)
            own.push_back(args[i].toStdString());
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
        desktop.OpenUrl(ServicePageUrl("index.php", {{"dz", "2"}}));
    return false;
}

} // namespace subvane::forms
