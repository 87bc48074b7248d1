#include "app/forms/CommandLineDispatch.h"

#include "app/CommandLine.h"
#include "app/ServicePages.h"
#include "app/SingleInstance.h"
#include "app/forms/DownloadUi.h"
#include "app/forms/KolejkaFrm.h"
#include "app/forms/MovieFacts.h"
#include "app/forms/Opcjefrm.h"
#include "app/forms/TrayMenu.h"
#include "platform/forms/MessageBox.h"
#include "service/forms/SubtitlesFileSearcherFrm.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QMenu>

#include <filesystem>

namespace subvane::forms {
namespace {

std::vector<std::string> OwnArguments() { // without the program path
    std::vector<std::string> own;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i)
        own.push_back(args[i].toStdString());
    return own;
}

} // namespace

TCommandLineDispatch::TCommandLineDispatch(TOkna okna)
    : okna_(okna), endpoint_(
                       [this](std::uint32_t dwData, TWindowHandle, std::string_view bytes) {
                           // The later start waits for this answer: it has it at once, and ends while
                           // its command line is carried out.
                           if (auto lines = ReceivedText(dwData, bytes))
                               QTimer::singleShot(0, &endpoint_,
                                                  [this, lines = std::move(*lines)] { CheckParams(lines); });
                           return 1;
                       },
                       kMainWindowClass, nullptr) {}

bool TCommandLineDispatch::StartedForAnotherProgram() {
    return ParseOwnCommandLine(OwnArguments()).handle.has_value();
}

void TCommandLineDispatch::CheckParams(const std::optional<std::vector<std::string>>& params) {
    const std::vector<std::string> own = params ? std::vector<std::string>() : OwnArguments();
    if (!params && own.empty())
        return;
    if (params && params->size() <= 1) {
        okna_.menu.PokazPrzyWskazniku();
        return;
    }
    const TCommandLine line = params ? ParseForwardedCommandLine(*params) : ParseOwnCommandLine(own);
    TPobieranieNapisow& flow = okna_.downloads.Flow();
    if (line.komentarz)
        Komentarz(line.target);
    if (line.pobierz || line.pobierz_ang) {
        const tSubNotifyMode notify =
            line.handle ? tSubNotifyMode{NotifyAnotherProcess, *line.handle} : tSubNotifyMode{};
        flow.PobierzNapisy(line.target, line.pobierz_ang ? 1 : 0, notify, DlFromFile);
    }
    if (line.opis)
        okna_.movieFacts.PokazOpis({line.target});
    if (line.videoinfo)
        okna_.movieFacts.PokazParametryTech({line.target});
    if (line.dodaj && !line.target.empty()) {
        std::error_code ec;
        okna_.upload.Szukaj(std::filesystem::absolute(line.target, ec).parent_path().string());
    }
    if (line.hash)
        flow.PobierzNapisy(HashFromTarget(line.target), Setting(ustawienia::jezyk), {}, DlFromHash);
    if (line.kolejka)
        okna_.kolejka.Pokaz();
    if (line.wybierz)
        okna_.menu.PobierzNapisyZWybranych();
    if (line.opcje)
        okna_.opcje.Pokaz();
}

void TCommandLineDispatch::Komentarz(const std::string& target) {
    const std::string hash = KomentarzHash(target);
    if (!hash.empty())
        okna_.desktop.OpenUrl(StronaKomentarzy(hash, std::filesystem::path(target).stem().string()));
    else
        ShowMessage(TMessageKind::Information,
                    "Aby zobaczyć komentarze wymagany jest plik filmowy o takiej samej nazwie jak napisy",
                    TMessageButtons::Ok);
    QMetaObject::invokeMethod(qApp, &QApplication::quit, Qt::QueuedConnection);
}

} // namespace subvane::forms
