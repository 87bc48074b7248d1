#include "app/forms/DownloadUi.h"

#include "app/forms/TrayIcon.h"
#include "platform/LeftThreads.h"
#include "platform/MainThread.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/SaveDialog.h"
#include "settings/Settings.h"
#include "ui/MovieFileSearch.h"
#include "ui/forms/BaloonFrm.h"

#include <filesystem>

namespace subvane::forms {

TDownloadUi::TDownloadUi(TTrayIcon& tray, TDesktop& desktop) : tray_(tray), desktop_(desktop) {}

TDownloadUi::~TDownloadUi() {
    *alive_ = false; // videos the scans already handed over are dropped
    scans_.request_stop();
    LeaveThread(std::move(scan_));
}

void TDownloadUi::Ostrzezenie(const std::string& text) {
    ShowMessage(TMessageKind::Warning, text, TMessageButtons::Ok);
}

bool TDownloadUi::Pytanie(const std::string& text) {
    return ShowMessage(TMessageKind::Warning, text, TMessageButtons::YesNo) == TMessageAnswer::Yes;
}

std::string TDownloadUi::MiejsceZapisu(const std::string& proposedName) {
    return AskSubtitleSavePath(proposedName);
}

void TDownloadUi::WyszukajFilmyWKatalogu(const std::string& folder, int lang) {
    const bool all = Setting(ustawienia::SzukajNapisowDlaWszystkichFilmowwKatalogu);
    // One scan at a time: a new scan waits for the one before it on its own thread, never here.
    scan_ = std::jthread([this, folder, lang, all, alive = alive_, stop = scans_.get_token(),
                          previous = std::move(scan_)]() mutable {
        if (previous.joinable())
            previous.join();
        std::atomic<bool> stopped = stop.stop_requested();
        std::stop_callback onStop(stop, [&] { stopped = true; });
        SzukajFilmow(
            folder, all,
            [&](const std::string& video) {
                MainThread::Queue([this, video, lang, alive] {
                    if (*alive && flow_)
                        flow_->PobierzNapisy(video, lang, tSubNotifyMode{}, DlFromFile);
                });
            },
            &stopped);
    });
}

void TDownloadUi::DodajWynik(std::shared_ptr<TWynikPoszukiwan> wynik, std::shared_ptr<TsvBanner> banner) {
    if (baloon_)
        baloon_->DodajWynik(wynik, std::move(banner));
    if (tray_.Available())
        return;
    // Without a notification area the balloon may go unseen: the outcome is also told as a notification.
    const auto name =
        QString::fromStdString(std::filesystem::path(wynik->video_file->FileName()).filename().string());
    tray_.ShowMessage(QStringLiteral("Subvane"),
                      (wynik->pobrano_napisy ? QStringLiteral("Pobrano napisy: ")
                                             : QStringLiteral("Nie znaleziono napisów: ")) +
                          name,
                      10000);
}

void TDownloadUi::BaloonFrmSend2Top() {
    if (baloon_)
        baloon_->Send2Top();
}

void TDownloadUi::PokazAktualizacje(std::shared_ptr<TsvUpdateInfo> updateInfo) {
    tray_.ShowMessage(QStringLiteral("Subvane"),
                      QStringLiteral("Dostępna nowa wersja: ") +
                          QString::fromStdString(updateInfo->newest_version_nr),
                      10000);
}

void TDownloadUi::PokazWiadomosc(const std::string& url) {
    desktop_.OpenUrl(url);
}

void TDownloadUi::OtworzStrone(const std::string& url) {
    desktop_.OpenUrl(url);
}

void TDownloadUi::AnimacjaPobierania(bool on) {
    tray_.SetAnimation(on);
}

void TDownloadUi::PodpowiedzIkony(const std::string& hint) {
    tray_.SetHint(QString::fromStdString(hint));
}

} // namespace subvane::forms
