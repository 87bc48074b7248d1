#pragma once

#include "app/CommandLine.h"
#include "platform/forms/FileManager.h"

#include <QObject>

#include <optional>
#include <string>
#include <vector>

class QMenu;
class QSystemTrayIcon;

namespace subvane::forms {

class TFilmInfofrm;
class TKolejkaFrm;
class TWindowEndpoint;

enum class TOpisOpenMode { OpenFromFile, OpenFromHash };

// The program's main window. It is never visible: it owns the tray icon and its menu, receives the
// command lines of later starts, and holds the other windows.
class TSubvaneFrm : public QObject {
    Q_OBJECT
public:
    TSubvaneFrm();
    ~TSubvaneFrm() override;

    // Runs the program's own command line (once, when everything exists) or a forwarded one.
    void CheckParams(const std::optional<std::vector<std::string>>& params);

    void PokazOpis(TOpisOpenMode mode, const std::string& filePath, const std::string& fileHash);
    void PokazParametryTech(const std::string& filePath);

    TKolejkaFrm& Kolejka() { return *kolejkaFrm_; }
    TFilmInfofrm& FilmInfo() { return *filmInfoFrm_; }
    TDesktop& Desktop() { return desktop_; }

private:
    void CreateTrayIcon(bool firstRun);
    std::vector<std::string> ChooseVideoFiles();
    void Komentarz(const std::string& target);

    TFileManagerDesktop desktop_;
    TKolejkaFrm* kolejkaFrm_;
    TFilmInfofrm* filmInfoFrm_;
    QSystemTrayIcon* trayIcon_ = nullptr;
    QMenu* menu_ = nullptr;
    TWindowEndpoint* endpoint_;
};

} // namespace subvane::forms
