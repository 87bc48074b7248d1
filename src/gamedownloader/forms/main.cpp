// SubvaneGameDownloader: downloads the installer of one of two bonus games and offers to open it.
#include "gamedownloader/Folders.h"
#include "gamedownloader/GameSettings.h"
#include "gamedownloader/forms/Form1.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace subvane::gamedownloader;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("SubvaneGameDownloader"));
    QApplication::setApplicationVersion(QStringLiteral(SUBVANE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("SubvaneGameDownloader"));
    // The message boxes' buttons in Polish, as every text of the program.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Polish), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    forms::TPlaces places{GameSettingsFile(), ProgramFolder(),
                          UserDownloadFolder(HomeFolder(), ConfigFolder())};
    CreateGameSettingsFile(places.settingsFile); // leaves an existing file as it is
    forms::TDesktop desktop;
    forms::TForm1 form(places, desktop);
    form.show();
    return app.exec();
}
