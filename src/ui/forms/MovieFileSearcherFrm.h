#pragma once

#include "ui/MovieFileSearch.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace subvane::forms {

class TElidedLabel;

// The movie-file searcher's controls, by their names.
struct TMovieFileSearcherControls {
    QLabel* Label1;       // what is being searched
    TElidedLabel* Label2; // the folder being scanned
    QProgressBar* ProgressBar1;
    QGroupBox* GroupBox1;
    QPlainTextEdit* Memo1; // the videos found
    QCheckBox* CheckBox1;  // the countdown before the window closes itself
    QPushButton* Button2;  // "Zatrzymaj"
    QPushButton* Button1;  // "Zamknij"
    QTimer* Timer1;
};

// "Wyszukiwanie filmów bez napisów": walks a folder tree, lists every video without subtitles beside
// it (every video, when the setting asks for that) and starts an ordinary download for each; when done
// it closes itself after a countdown.
class TMovieFileSearcherFrm : public QWidget {
    Q_OBJECT
public:
    // Starts one download of subtitles in language `lang` (-1: the setting) for a video.
    using TPobierz = std::function<void(const std::string& video, int lang)>;
    // The seconds the window counts down before it closes itself.
    static constexpr int kZamknijPoSek = 10;

    explicit TMovieFileSearcherFrm(TPobierz pobierz, QWidget* parent = nullptr);
    ~TMovieFileSearcherFrm() override;

    // Scans `folder` for videos to download subtitles for, in language `jezyk`, and shows the window.
    // A scan still running is given up.
    void Szukaj(const std::string& folder, int jezyk);

    void Button2Click(); // "Zatrzymaj"
    void Timer1Timer();
    void CheckBox1Click();

    bool Szukanie() const { return watek != nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class TMovieFileSearcherTestView;

    void FormShow();
    void WatekTerminate();
    bool WszystkieFilmy() const;

    TPobierz pobierz_;
    TMovieFileSearcherControls ui_;
    std::vector<std::string> Dirs;
    int lang = -1;
    int ZamknijZaSek = 0;
    std::unique_ptr<TThreadSearchMovieFiles> watek;
};

// What tests see of the searcher beyond its interface: its controls.
class TMovieFileSearcherTestView {
public:
    explicit TMovieFileSearcherTestView(TMovieFileSearcherFrm& window) : window_(window) {}
    const TMovieFileSearcherControls& Controls() const { return window_.ui_; }

private:
    TMovieFileSearcherFrm& window_;
};

} // namespace subvane::forms
