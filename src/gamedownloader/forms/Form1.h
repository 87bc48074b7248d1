#pragma once

#include "gamedownloader/Game.h"

#include <QWidget>

#include <filesystem>
#include <memory>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

namespace subvane::gamedownloader::forms {

// What the window asks of the user and of the desktop; tests answer in its place.
class TDesktop {
public:
    virtual ~TDesktop() = default;
    // A question with the buttons Yes and No; No is the default.
    virtual bool Ask(QWidget* parent, const QString& text);
    virtual void ShowError(QWidget* parent, const QString& text);
    // Opens a file with the desktop's default handler (xdg-open, no shell); false when that cannot start.
    virtual bool Open(const std::filesystem::path& file);
};

// Where the window reads its settings and puts the installers.
struct TPlaces {
    std::filesystem::path settingsFile;
    std::filesystem::path programFolder;
    std::filesystem::path downloadFolder;
};

class TPicture;

// "Wybór gry": a picture for each bonus game. A click downloads that game's installer, checks it and
// offers to open it; "Anuluj pobieranie" stops the download.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1(TPlaces places, TDesktop& desktop, QWidget* parent = nullptr);
    // Stops every download still running and waits for it.
    ~TForm1() override;

    void Image1Click();
    void Image2Click();
    void Button2Click();

    bool DownloadRunning() const { return downloadRunning_; }
    const TGame* WybranaGra() const { return WybranaGra_; }

signals:
    // The current download has ended and what follows from it (questions, opening) is done.
    void DownloadEnded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct TDownload;

    void RozpocznijInstalacje();
    void StartDownload();
    void SetDownloadRunning(bool running);
    void ShowButton2(bool visible);
    void ShowProgress(TDownload* download);
    void ThreadTerminated(TDownload* download);
    void Downloaded(const TDownload& download);

    QProgressBar* ProgressBar1;
    QPushButton* Button2;
    TPicture* Image1;
    TPicture* Image2;
    QLabel* Label1;
    TDownload* Watek = nullptr; // the download the window shows
    TGame Game1 = kGame1;
    TGame Game2 = kGame2;
    const TGame* WybranaGra_ = nullptr;
    bool downloadRunning_ = false;
    // Watek and every download still winding down after "Anuluj pobieranie".
    std::vector<std::unique_ptr<TDownload>> downloads_;
    TPlaces places_;
    TDesktop& desktop_;
};

} // namespace subvane::gamedownloader::forms
