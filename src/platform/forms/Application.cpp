#include "platform/forms/Application.h"

#include "platform/MainThread.h"
#include "platform/forms/MessageBox.h"

#include <QPixmapCache>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <iostream>
#include <malloc.h>

namespace subvane::forms {
namespace {

bool gShowing = false; // one box at a time: an error that repeats (a paint handler) does not pile up

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv), giveBack_(new QTimer(this)) {
    giveBack_->setSingleShot(true);
    giveBack_->setInterval(kGiveBackMs);
    connect(giveBack_, &QTimer::timeout, this, [] {
        QPixmapCache::clear();
#ifdef __GLIBC__
        ::malloc_trim(0);
#endif
    });
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    // Windows that close one after another do not put it off.
    if (event->type() == QEvent::Hide && receiver->isWidgetType() &&
        static_cast<QWidget*>(receiver)->isWindow() && !giveBack_->isActive())
        giveBack_->start();
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}

void ReportUnexpectedError(const std::string& what) {
    const std::string text = "Wystąpił nieoczekiwany błąd: " + what + ". Program działa dalej.";
    std::cerr << "napisy: " << text << '\n';
    if (gShowing || !qApp)
        return;
    gShowing = true;
    // Not inside the failed handler: the box has an event loop of its own.
    QTimer::singleShot(0, qApp, [text] {
        ShowMessage(TMessageKind::Error, text, TMessageButtons::Ok);
        gShowing = false;
    });
}

void ReportCurrentException() {
    try {
        throw;
    } catch (const std::exception& e) {
        ReportUnexpectedError(e.what());
    } catch (...) {
        ReportUnexpectedError("nieznany wyjątek");
    }
}

void DrainMainThread(int timeoutMs) {
    for (;;) {
        try {
            MainThread::CheckSynchronize(timeoutMs);
            return;
        } catch (...) {
            ReportCurrentException(); // the closures behind it are still queued: on with them
        }
    }
}

void DrainMainThreadInEventLoop() {
    MainThread::SetWakeHook([] {
        QMetaObject::invokeMethod(
            qApp, [] { DrainMainThread(); }, Qt::QueuedConnection);
    });
}

} // namespace subvane::forms
