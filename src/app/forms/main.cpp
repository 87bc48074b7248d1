// napisy-tray: the tray program, started by napisy when no other one runs.
#include "app/SingleInstance.h"
#include "app/forms/SubvaneFrm.h"
#include "platform/BackgroundWork.h"
#include "platform/ByteSpool.h"
#include "platform/Image.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"
#include "platform/forms/Application.h"
#include "platform/forms/FileManager.h"
#include "platform/forms/FloatingWindows.h"
#include "platform/forms/QtTranslations.h"
#include "pool/ThreadPool.h"
#include "settings/Settings.h"
#include "subtitles/svNapisy.h"

#include <QApplication>
#include <QTimer>

#include <iostream>

using namespace subvane;

int main(int argc, char** argv) try {
    OpenSettingsFiles(DataFolder());
    TSingleInstance instance;
    if (!instance.IsFirst()) // started beside another one after napisy found none
        return HandOver(instance, {argv, argv + argc});

    // The result balloon places itself above the notification area; under Wayland a window cannot,
    // so X11 is preferred where the session offers it, with Wayland when X11 cannot be opened (no
    // XAUTHORITY, say), and Wayland alone where there is no X server.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "xcb;wayland");
        else if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "wayland");
    }
    forms::TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Subvane"));
    QApplication::setApplicationVersion(QStringLiteral(SUBVANE_VERSION));
    QApplication::setQuitOnLastWindowClosed(false); // the program lives in the tray
    forms::KeepWindowsFloating(app);
    forms::LoadQtTranslations();
    // Requests still under way are cancelled, and their threads end, before the windows go.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [] { StopBackgroundWork(); });
    // After the windows and before the application object go: no pool or background thread outlives
    // main, and their last work for the main thread still finds the application.
    TThreadsEndWithMain threads;

    // The result balloon keeps every download's cover and subtitles for the whole run: the covers'
    // bytes and the text of the subtitles not on display wait on disk (in memory where the cache folder
    // cannot hold them).
    try {
        const std::shared_ptr<TByteSpool> spool = TByteSpool::Create(CacheFolder());
        TJpegImage::KeepBytesIn(spool);
        TNapisy::KeepTextIn(spool);
    } catch (const std::runtime_error&) {
    }

    // The pools hand their work for the main thread to the event loop.
    forms::DrainMainThreadInEventLoop();
    forms::TSubvaneFrm mainWindow;

    if (forms::TFileManagerDesktop desktop; !forms::SprawdzBibliotekeMediaInfo(desktop))
        return 1;

    instance.MarkReady();
    QTimer::singleShot(0, &mainWindow, [&] { mainWindow.CheckParams(std::nullopt); });
    return app.exec();
} catch (const std::exception& e) {
    std::cerr << "napisy: " << e.what() << '\n';
    return 2;
}
