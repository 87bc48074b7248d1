#pragma once

#include "platform/Desktop.h"
#include "service/svUpdateInfo.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;

namespace subvane::forms {

class TLinkLabel;

// "Aktualizacja": the running and the newest version, the list of changes and a link to the
// download. Made once and reused; each showing displays the update record last given to it.
class TAktualizacjaFrm : public QWidget {
    Q_OBJECT
public:
    explicit TAktualizacjaFrm(TDesktop& desktop, QWidget* parent = nullptr);

    // Takes over the record and shows the window in front of the others.
    void Pokaz(std::shared_ptr<TsvUpdateInfo> updateInfo);

    // The manual check ("Sprawdź dostępność aktualizacji", also the about window's picture): asks
    // the service for the update information alone, in the background while `waiting` (may be null)
    // waits. An available update shows this window; otherwise "Posiadasz aktualną wersję Subvane".
    // No answer, or one without readable update information, shows nothing.
    void SprawdzAktualizacje(QWidget* waiting = nullptr);

    const std::shared_ptr<TsvUpdateInfo>& UpdateInfo() const { return UpdateInfo_; }
    void CheckBox1Click();
    void LinkClick();        // Label5, Label6, Label7
    void Highlight(bool on); // pointer over a link word or the "Zmiany:" heading

    QCheckBox* CheckBox1;
    TLinkLabel* Label5; // "Pobierz"
    TLinkLabel* Label6; // "najnowszą"
    TLinkLabel* Label7; // "wersję"

signals:
    // Told when a manual check ended (answered: the service gave update information).
    void CheckFinished(bool answered);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Wypelnij(); // the labels and changes from UpdateInfo, the check box from the settings

    TDesktop& desktop_;
    std::shared_ptr<TsvUpdateInfo> UpdateInfo_;
    QLabel* produktTwoja_;
    QLabel* produktNajnowsza_;
    QLabel* wersjaTwoja_;
    QLabel* wersjaNajnowsza_;
    QPlainTextEdit* Memo1;
};

} // namespace subvane::forms
