#include "app/forms/DownloadUi.h"

#include "app/forms/TrayIcon.h"
#include "app/forms/VideoAdviceBalloon.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/SaveDialog.h"
#include "service/forms/AdditionalMsgFrm.h"
#include "service/forms/AktualizacjaFrm.h"
#include "ui/forms/BaloonFrm.h"
#include "ui/forms/MovieFileSearcherFrm.h"

#include <QStringList>

#include <filesystem>

namespace subvane::forms {

TDownloadUi::TDownloadUi(TTrayIcon& tray, TDesktop& desktop, TAktualizacjaFrm& aktualizacja,
                         TAdditionalMsgFrm& wiadomosc, TBaloonFrm& baloon,
                         TMovieFileSearcherFrm& movieFileSearcher)
    : tray_(tray), desktop_(desktop), aktualizacja_(aktualizacja), wiadomosc_(wiadomosc), baloon_(baloon),
      movieFileSearcher_(movieFileSearcher) {
    NaWierzchTimer.setInterval(2500);
    NaWierzchTimer.setSingleShot(true);
    QObject::connect(&NaWierzchTimer, &QTimer::timeout, &NaWierzchTimer, [this] { NaWierzchTimerTimer(); });
    podsumowanie_.setInterval(1000);
    podsumowanie_.setSingleShot(true);
    QObject::connect(&podsumowanie_, &QTimer::timeout, &podsumowanie_, [this] {
        if (PartiaZakonczona())
            PowiedzOPartii(); // else the batch's end tells it
    });
}

TDownloadUi::~TDownloadUi() = default;

void TDownloadUi::WlaczNaWierzchTimer() {
    NaWierzchTimer.start();
}

void TDownloadUi::NaWierzchTimerTimer() {
    NaWierzchTimer.stop();
    if (flow_.PoolIdle())
        BaloonFrmSend2Top();
    if (baloon_.WynikiPoszukiwan().size() == 1)
        ShowVideoAdviceBalloon(tray_, desktop_,
                               baloon_.WynikiPoszukiwan().front()->pobrano_napisy ? AdviceDlSubs
                                                                                  : AdviceNotFound);
}

void TDownloadUi::Ostrzezenie(const std::string& text) {
    ShowMessage(TMessageKind::Warning, text, TMessageButtons::Ok);
}

void TDownloadUi::DoPodsumowania(const std::string& text) {
    ++partia_.uwagi;
    partia_.ostatniaUwaga = text;
    if (!podsumowanie_.isActive())
        podsumowanie_.start();
}

void TDownloadUi::Blad(const std::string& message) {
    ShowMessage(TMessageKind::Error, message, TMessageButtons::Ok);
}

bool TDownloadUi::Pytanie(const std::string& text) {
    return ShowMessage(TMessageKind::Warning, text, TMessageButtons::YesNo) == TMessageAnswer::Yes;
}

std::string TDownloadUi::MiejsceZapisu(const std::string& proposedName) {
    return AskSubtitleSavePath(proposedName);
}

void TDownloadUi::WyszukajFilmyWKatalogu(const std::string& folder, int lang) {
    movieFileSearcher_.Szukaj(folder, lang);
}

void TDownloadUi::DodajWynik(std::shared_ptr<TWynikPoszukiwan> wynik, std::shared_ptr<TsvBanner> banner) {
    const bool done = PartiaZakonczona();
    if (!tray_.Available()) { // the balloon may go unseen: the batch is also told as a notification
        ++partia_.wyniki;
        partia_.pobrane += wynik->pobrano_napisy ? 1 : 0;
        partia_.ostatni = std::filesystem::path(wynik->video_file->FileName()).filename().string();
    }
    baloon_.DodajWynik(std::move(wynik), std::move(banner), done);
    if (done)
        PowiedzOPartii();
    else
        noweWyniki_ = true;
}

void TDownloadUi::BaloonFrmSend2Top() {
    if (noweWyniki_ && PartiaZakonczona()) { // its results show once
        noweWyniki_ = false;
        baloon_.show();
        PowiedzOPartii();
    } else if (partia_.uwagi > 0 && PartiaZakonczona()) {
        PowiedzOPartii();
    }
    baloon_.Send2Top();
}

void TDownloadUi::PowiedzOPartii() {
    QStringList lines;
    if (partia_.wyniki > 1)
        lines << QStringLiteral("Pobrano napisy dla %1 z %2 filmów").arg(partia_.pobrane).arg(partia_.wyniki);
    else if (partia_.wyniki == 1)
        lines << (partia_.pobrane == 1 ? QStringLiteral("Pobrano napisy: ")
                                       : QStringLiteral("Nie znaleziono napisów: ")) +
                     QString::fromStdString(partia_.ostatni);
    if (partia_.uwagi > 1)
        lines << QStringLiteral("Problemy z pobieraniem: %1, ostatni: ").arg(partia_.uwagi) +
                     QString::fromStdString(partia_.ostatniaUwaga);
    else if (partia_.uwagi == 1)
        lines << QString::fromStdString(partia_.ostatniaUwaga);
    partia_ = {};
    if (!lines.isEmpty())
        tray_.ShowMessage(QStringLiteral("Subvane"), lines.join(QLatin1Char('\n')), 10000);
}

bool TDownloadUi::PartiaZakonczona() const {
    return flow_.PoolIdle() && flow_.uruchomionych_watkow() == 0;
}

void TDownloadUi::PokazAktualizacje(std::shared_ptr<TsvUpdateInfo> updateInfo) {
    aktualizacja_.Pokaz(std::move(updateInfo));
}

void TDownloadUi::PokazWiadomosc(const std::string& url) {
    wiadomosc_.Pokaz(url);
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
