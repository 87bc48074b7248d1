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

// "Wyszukiwanie filmów bez napisów": walks a folder tree, lists every video without subtitles beside
// it (every video, when the setting asks for that) and starts an ordinary download for each; when done
// it closes itself after a countdown.
class TMovieFileSearcherFrm : public QWidget {
    Q_OBJECT
public:
    // Starts one download of subtitles in language `lang` (-1: the setting) for a video.
    using TPobierz = std::function<void(const std::string& video, int lang)>;

    explicit TMovieFileSearcherFrm(TPobierz pobierz, QWidget* parent = nullptr);
    ~TMovieFileSearcherFrm() override;

    // Scans `folder` for videos to download subtitles for, in language `lang`, and shows the window.
    void Szukaj(const std::string& folder, int lang);

    void Button2Click(); // "Zatrzymaj"
    void Timer1Timer();
    void CheckBox1Click();

    bool Szukanie() const { return watek_ != nullptr; }
    int ZamknijZaSek() const { return FZamknijZaSek; }
    QString Znalezione() const;
    QString Naglowek() const;
    QCheckBox* CheckBox1() const { return checkBox_; }
    QTimer* Timer1() const { return timer_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    void WatekTerminate();
    bool WszystkieFilmy() const;

    TPobierz pobierz_;
    std::vector<std::string> Dirs;
    int lang_ = -1;
    int FZamknijZaSek = 0;
    std::unique_ptr<TThreadSearchMovieFiles> watek_;

    QLabel* label1_;
    QLabel* label2_;
    QProgressBar* progress_;
    QGroupBox* group_;
    QPlainTextEdit* memo_;
    QCheckBox* checkBox_;
    QPushButton* stop_;
    QPushButton* close_;
    QTimer* timer_;
};

} // namespace subvane::forms
