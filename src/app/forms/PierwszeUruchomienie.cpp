/*
 * Runs the first-start greeting. The constructor wires a 3 s timer. Only on a first start does it
 * show a 10 s tray hint and start that timer. Each timeout stops the timer and then does one of
 * three things: it restarts the timer while the integration check reports it is checking, it stays
 * silent if the check window is visible, or it asks whether to run the subtitle test and shows the
 * test window on Yes.
 */
#include "app/forms/PierwszeUruchomienie.h"

#include "app/forms/CheckRegistryFrm.h"
#include "app/forms/NapisyTestoweFrm.h"
#include "app/forms/TrayIcon.h"
#include "platform/forms/MessageBox.h"

namespace subvane::forms {

TPierwszeUruchomienie::TPierwszeUruchomienie(bool pierwsze, TTrayIcon& tray, TCheckRegistryFrm& checkRegistry,
                                             TNapisyTestoweFrm& napisyTestowe)
    : checkRegistry_(checkRegistry), napisyTestowe_(napisyTestowe) {
    TestoweNapisyTimer.setInterval(3000);
    QObject::connect(&TestoweNapisyTimer, &QTimer::timeout, &TestoweNapisyTimer,
                     [this] { TestoweNapisyTimerTimer(); });
    // On later starts the timer is connected but the constructor never starts it, so the test
    // question is not asked.
    if (!pierwsze)
        return;
    tray.ShowMessage(QStringLiteral("Subvane - pierwsze uruchomienie"),
                     QStringLiteral("Kliknij na ikonkę, aby otworzyć menu programu."), 10000);
    TestoweNapisyTimer.start();
}

void TPierwszeUruchomienie::TestoweNapisyTimerTimer() {
    // Stopped first so the question fires once; the restart below is the only place this handler
    // starts it again.
    TestoweNapisyTimer.stop();
    if (checkRegistry_.Sprawdzanie()) {
        TestoweNapisyTimer.start(); // asked once the integration check has had its say
        return;
    }
    if (checkRegistry_.isVisible())
        return; // one question at a time: the integration check came first
    if (ShowMessage(TMessageKind::Confirmation,
                    "Jest to Twoje pierwsze uruchomienie programu, czy chcesz wykonać test na poprawność "
                    "pobierania napisów?",
                    TMessageButtons::YesNo) == TMessageAnswer::Yes)
        napisyTestowe_.show();
}

} // namespace subvane::forms
