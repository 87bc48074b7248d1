#pragma once

#include "app/Poprawka.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace subvane::forms {

// "Dodawanie poprawionych/lepszych napisów...": a logged-in user picks a video, the improved subtitles
// for it and describes the changes; the correction goes to the service's moderators.
class TPoprawkiFrm : public QDialog {
    Q_OBJECT
public:
    // Asks for a file in a dialog over `parent`; empty when the user cancelled.
    using TWyborPliku = std::function<std::string(QWidget* parent)>;

    // `wybierzFilm` is the main window's video open dialog.
    explicit TPoprawkiFrm(TWyborPliku wybierzFilm, QWidget* parent = nullptr);

    void Edit1Click();   // the video
    void Edit2Click();   // the subtitles
    void Button1Click(); // "Dodaj"

    // For tests: the subtitle file dialog.
    void SetWyborNapisow(TWyborPliku wybor) { wybierzNapisy_ = std::move(wybor); }
    bool Wysylanie() const { return wysylanie_; }

    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPlainTextEdit* Memo1;
    QPushButton* Button1;

signals:
    // After a correction was sent and the service answered (or did not).
    void Wyslano();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Wyslij(std::shared_ptr<TWysylkaPoprawki> wysylka);
    void Wyslane(const TWysylkaPoprawki& wysylka, bool answered);

    TWyborPliku wybierzFilm_, wybierzNapisy_;
    std::string ostatniFilm_; // the video dialog's last choice
    bool wysylanie_ = false;  // a correction is on its way
};

} // namespace subvane::forms
