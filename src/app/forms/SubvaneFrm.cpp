#include "app/forms/SubvaneFrm.h"

#include "app/AppSettings.h"
#include "app/ServicePages.h"
#include "app/VideoAdvice.h"
#include "app/forms/VideoAdviceBalloon.h"
#include "app/forms/VideoFileDialog.h"
#include "platform/forms/MessageBox.h"
#include "service/forms/ServiceRequest.h"
#include "service/forms/ZalogujFrm.h"
#include "settings/Settings.h"
#include "subtitles/MediaInfo.h"
#include "ui/forms/PrzypiszFilm.h"

#include <filesystem>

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

std::string WybierzFilm(QWidget* parent) {
    const std::vector<std::string> chosen = ChooseVideoFiles(parent, false);
    return chosen.empty() ? std::string() : chosen.front();
}

} // namespace

TSubvaneFrm::TSubvaneFrm()
    : uruchomien_(PoliczUruchomienie()), poprawki_(WybierzFilm),
      reportBadAssocation_(wyszukiwarka_, KontoProgramu()),
      movieFileSearcher_([this](const std::string& video, int lang) {
          downloads_.Flow().PobierzNapisy(video, lang, {}, DlFromFile);
      }),
      kolejka_(
          KolejkaInifile(), desktop_,
          [this](const std::string& path, TWindowHandle h) {
              downloads_.Flow().PobierzNapisy(path, 0, {NotifyMyProcess, h}, DlFromFile); // always Polish
          }),
      checkRegistry_(desktop_, TCommandLineDispatch::StartedForAnotherProgram()),
      menu_({desktop_, tray_, downloads_, movieFacts_, movieFileSearcher_, upload_, poprawki_, kolejka_,
             napisyTestowe_, wyszukiwarka_, opcje_, aktualizacja_, about_, *baloon_.HelpPopupMenu}),
      commandLine_({desktop_, downloads_, movieFacts_, upload_, kolejka_, menu_, opcje_}),
      // Without a counter in the file every start would look like the first one.
      pierwszeUruchomienie_(uruchomien_ == 0 && !SettingsUnsaved(), tray_, checkRegistry_, napisyTestowe_) {
    downloads_.Flow().SetUchwytOkna(commandLine_.Handle());
    connect(&tray_, &TTrayIcon::Clicked, &baloon_, &TBaloonFrm::PrzelaczWidocznosc);
    connect(&about_, &TAboutFrm::UpdateCheckRequested, this,
            [this] { aktualizacja_.SprawdzAktualizacje(&about_); });
    connect(&reportBadSubs_, &TReportBadSubsFrm::AdviceOpened, this,
            [this] { ShowVideoAdvice(desktop_, AdviceBadSubs); });
    connect(&reportBadSubs_, &TReportBadSubsFrm::AdviceOffered, this,
            [this] { ShowVideoAdviceBalloon(tray_, desktop_, AdviceBadSubs); });
    connect(&opcje_, &TOpcjefrm::AdviceOffered, this,
            [this] { ShowVideoAdviceBalloon(tray_, desktop_, AdviceRank); });
    connect(&opcje_, &TOpcjefrm::IntegrationCheckRequested, this, [this] { checkRegistry_.Pokaz(); });
    connect(&opcje_, &TOpcjefrm::WatchedFoldersChanged, this,
            [this] { watch_.SetFolders(ObserwowaneKatalogi()); });
    // Also while the balloon is hidden: the next balloon wears the skin chosen.
    connect(&opcje_, &TOpcjefrm::SkinChosen, this,
            [this](const QString& name) { baloon_.ZmienSkorke(name.toStdString()); });
}

TSubvaneFrm::~TSubvaneFrm() = default;

void TSubvaneFrm::PokazOpisPoHashu(const std::string& path, const std::string& hash) {
    desktop_.OpenUrl(StronaOpisu(hash, std::filesystem::path(path).filename().string()));
}

void TSubvaneFrm::PobierzNapisyUpuszczone(const std::string& path) {
    downloads_.Flow().PobierzNapisy(path, Setting(ustawienia::jezyk), {}, DlFromFile);
}

void TSubvaneFrm::ZglosZleNapisy(TWynikPoszukiwan& wynik) {
    if (wynik.video_file)
        reportBadSubs_.ShowFor(*wynik.video_file, wynik.napisy.get(), wynik.Lang, wynik.film.get());
}

void TSubvaneFrm::PrzypiszFilm(TWynikPoszukiwan& wynik) {
    forms::PrzypiszFilm(&baloon_, wynik, wyszukiwarka_, KontoProgramu(),
                        [this](const QPixmap& okladka) { baloon_.PokazOkladke(okladka); });
}

void TSubvaneFrm::ZglosBledneSkojarzenie(TWynikPoszukiwan& wynik) {
    if (LoginGate())
        reportBadAssocation_.ShowFor(wynik);
}

bool SprawdzBibliotekeMediaInfo(TDesktop& desktop) {
    if (TMediaInfo::LibraryAvailable())
        return true;
    if (ShowMessage(
            TMessageKind::Error,
            "Błąd podczas ładowania biblioteki libmediainfo.so.0 (pakiet libmediainfo0v5)\r\n\r\nJeśli "
            "problem się powtarza konieczna jest ponowna instalacja programu.\r\n\r\nCzy chcesz pobrać "
            "najnowszą wersję Subvane?",
            TMessageButtons::YesNo) == TMessageAnswer::Yes)
        desktop.OpenUrl(StronaPobieraniaProgramu({}));
    return false;
}

} // namespace subvane::forms
