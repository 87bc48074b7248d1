#pragma once

#include "app/WynikPoszukiwan.h"
#include "platform/forms/MessageBox.h"
#include "service/ApiSubvane.h"
#include "ui/PrzypisanieFilmu.h"

#include <QPixmap>

#include <functional>
#include <memory>

class QWidget;

namespace subvane::forms {

class TwyszukiwarkaFrm;

// How the windows that propose a file's movie reach the account: the login gate (true when a login is
// stored or the user just logged in) and the one way a window's request to the service runs (off the
// main thread while `window` shows that it waits; `done` gets what Execute returned, on the main
// thread, and never runs when the request was cancelled).
struct TKonto {
    std::function<bool()> LoginGate;
    std::function<void(QWidget* window, std::shared_ptr<TApiSubvane> api, std::function<void(bool)> done)>
        Wyslij;
};

// The message box kind for what the user is told.
TMessageKind RodzajKomunikatu(TKomunikat::TRodzaj rodzaj);

// The balloon's cover click for a file without a movie: the login gate, what is about to happen, the
// movie search for the file, and the proposal to the service. When the service takes it, `pokazOkladke`
// gets the chosen movie's cover for the balloon to show.
void PrzypiszFilm(QWidget* balloon, const TWynikPoszukiwan& wynik, TwyszukiwarkaFrm& wyszukiwarka,
                  const TKonto& konto, std::function<void(const QPixmap&)> pokazOkladke);

} // namespace subvane::forms
