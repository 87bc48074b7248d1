#pragma once

#include <QApplication>

#include <string>

class QTimer;

namespace subvane::forms {

// The application object of napisy: the boundary between the program and Qt's event loop. No
// exception leaves an event handler, a timer or a queued call through it: one that would is told as
// "Wystąpił nieoczekiwany błąd: <its text>. Program działa dalej." and the program goes on. Windows
// therefore catch only what they have something better to say about.
// A tray program lives for weeks and opens windows again and again: a while after a window hides, the
// pictures Qt cached to draw windows are dropped and the memory freed is given back to the system
// (the allocator keeps it otherwise).
class TApplication : public QApplication {
    Q_OBJECT
public:
    static constexpr int kGiveBackMs = 2000;

    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    QTimer* giveBack_;
};

// Tells an error that reached the boundary (shown once the event loop runs again, and on stderr).
void ReportUnexpectedError(const std::string& what);
// The same for the exception being handled (inside a catch block).
void ReportCurrentException();

// The work background threads hand to the main thread (MainThread) runs from the event loop, each
// closure behind the same boundary: one that fails does not hold up those after it.
void DrainMainThreadInEventLoop();
// Runs what is due on the main thread, as the event loop does (MainThread::CheckSynchronize: waits up
// to `timeoutMs` when nothing is due).
void DrainMainThread(int timeoutMs = 0);

} // namespace subvane::forms
