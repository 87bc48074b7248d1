#include "app/forms/SubvaneFrm.h"

#include "app/ParametryTech.h"
#include "app/ServerMessage.h"
#include "app/ServicePages.h"
#include "app/Settings.h"
#include "app/SingleInstance.h"
#include "app/VideoExtensions.h"
#include "app/forms/FilmInfoFrm.h"
#include "app/forms/KolejkaFrm.h"
#include "app/forms/ProgramIcon.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowEndpoint.h"
#include "subtitles/md5.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QSystemTrayIcon>

#include <filesystem>
#include <iostream>

namespace subvane::forms {
TSubvaneFrm::TSubvaneFrm() {
    int runs = Setting(ustawienia::uruchomien);
    SetSetting(ustawienia::uruchomien, runs + 1);
    if (Setting(ustawienia::PierwszeUruchomienie) == 0)
        SetSetting(ustawienia::PierwszeUruchomienie, DayNumberToday());

    kolejkaFrm_ = new TKolejkaFrm(KolejkaInifile(), desktop_, [](const std::string&, TWindowHandle) {});
    filmInfoFrm_ = new TFilmInfofrm;
    endpoint_ = new TWindowEndpoint(
        [this](std::uint32_t dwData, TWindowHandle, std::string_view bytes) {
            if (dwData == 0)
                CheckParams(ReceivedLines(bytes));
            return 1;
        },
        kMainWindowClass, this);
    CreateTrayIcon(runs == 0);
}

TSubvaneFrm::~TSubvaneFrm() {
    delete kolejkaFrm_;
    delete filmInfoFrm_;
}

void TSubvaneFrm::CreateTrayIcon(bool firstRun) {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        std::cerr << "napisy: brak obszaru powiadomień na pulpicie; program działa bez ikony.\n";
        return;
    }
    menu_ = new QMenu;
    menu_->addAction(QStringLiteral("Kolejka oczekujących na pobranie"), kolejkaFrm_, &QWidget::show);
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("Pokaż opis filmu (wybierz plik)"), this, [this] {
        for (const auto& file : ChooseVideoFiles())
            PokazOpis(TOpisOpenMode::OpenFromFile, file, {});
    });
    menu_->addAction(QStringLiteral("Pokaż parametry filmu (wybierz plik)"), this, [this] {
        for (const auto& file : ChooseVideoFiles())
            PokazParametryTech(file);
    });
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("Zakończ"), qApp, &QApplication::quit);

    trayIcon_ = new QSystemTrayIcon(ProgramIcon(), this);
    trayIcon_->setToolTip(QStringLiteral("Subvane"));
    trayIcon_->setContextMenu(menu_);
    trayIcon_->show();
    if (firstRun)
        trayIcon_->showMessage(QStringLiteral("Subvane - pierwsze uruchomienie"),
                               QStringLiteral("Kliknij na ikonkę, aby otworzyć menu programu."),
                               QSystemTrayIcon::Information, 10000);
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
    if (line.opis)
        PokazOpis(TOpisOpenMode::OpenFromFile, line.target, {});
    if (line.videoinfo)
        PokazParametryTech(line.target);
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

void TSubvaneFrm::PokazParametryTech(const std::string& filePath) {
    try {
        filmInfoFrm_->AppendListing(ParametryTech(filePath));
    } catch (const std::exception& e) {
        ShowMessage(TMessageKind::Error, e.what(), TMessageButtons::Ok);
    }
}

} // namespace subvane::forms
