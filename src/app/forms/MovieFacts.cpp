#include "app/forms/MovieFacts.h"

#include "app/ParametryTech.h"
#include "app/ServicePages.h"
#include "app/forms/FilmInfoFrm.h"
#include "platform/forms/BusyWindow.h"
#include "platform/forms/MessageBox.h"
#include "subtitles/md5.h"

#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace subvane::forms {
namespace {

// What was read from one video, or why it could not be.
template <typename T> struct TOdczyt {
    std::optional<T> wynik;
    std::string blad;
};

// Reads `read(file)` for each file off the main thread, then, on the main thread and in order, hands
// each to `use` (a failure goes to a message box), unless `owner` is gone by then.
template <typename T>
void ReadOffMainThread(QObject* owner, QWidget* waiting, const std::vector<std::string>& files,
                       std::function<T(const std::string&)> read,
                       std::function<void(const std::string& file, const T&)> use) {
    auto odczyty = std::make_shared<std::vector<TOdczyt<T>>>();
    RunWhileWaiting(
        waiting,
        [odczyty, files, read](std::stop_token stop) {
            for (const std::string& file : files) {
                if (stop.stop_requested())
                    return;
                TOdczyt<T>& odczyt = odczyty->emplace_back();
                try {
                    odczyt.wynik = read(file);
                } catch (const std::exception& e) {
                    odczyt.blad = e.what();
                }
            }
        },
        [odczyty, files, owner = QPointer<QObject>(owner), use] {
            for (std::size_t i = 0; owner && i < odczyty->size(); ++i) {
                const TOdczyt<T>& odczyt = (*odczyty)[i];
                if (odczyt.wynik)
                    use(files[i], *odczyt.wynik);
                else
                    ShowMessage(TMessageKind::Error, odczyt.blad, TMessageButtons::Ok);
            }
        });
}

} // namespace

TMovieFacts::TMovieFacts(TDesktop& desktop, TFilmInfofrm& filmInfo)
    : desktop_(desktop), filmInfo_(filmInfo) {}

void TMovieFacts::PokazOpis(const std::vector<std::string>& files) {
    ReadOffMainThread<std::string>(
        this, nullptr, files, [](const std::string& file) { return MD5DigestToHex(MD5OfFileHead(file)); },
        [this](const std::string& file, const std::string& hash) {
            desktop_.OpenUrl(StronaOpisu(hash, std::filesystem::path(file).filename().string()));
        });
}

void TMovieFacts::PokazParametryTech(const std::vector<std::string>& files) {
    ReadOffMainThread<std::vector<std::string>>(
        this, &filmInfo_, files, ParametryTech,
        [this](const std::string&, const std::vector<std::string>& listing) {
            filmInfo_.AppendListing(listing);
        });
}

} // namespace subvane::forms
