#pragma once

#include "app/CheckRegistry.h"

#include <QWidget>

#include <stop_token>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeView;

namespace subvane {
class TDesktop;
}

namespace subvane::forms {

class TListRowModel;

// "Ustawienia: menu kontekstowe Subvane": whether the file managers still offer "Znajdź i dopasuj
// napisy" on each kind of video file, with the program that opens it by default. The check reads the
// desktop's files on a thread of its own; the window shows what it found.
class TCheckRegistryFrm : public QWidget {
    Q_OBJECT
public:
    // Created once at start. Unless the program was started to report to another program's window
    // (`startedForAnotherProgram`: -handle= on its own command line) or watching for it is off
    // (setting zmiany_w_rejestrach), it checks once and shows itself when the entry is missing
    // somewhere.
    TCheckRegistryFrm(TDesktop& desktop, bool startedForAnotherProgram, QWidget* parent = nullptr);
    ~TCheckRegistryFrm() override;

    // Checks afresh and shows the window with the findings; when it is showing already, brings it up
    // and shows the new findings when they are there. The options window's "(kliknij aby sprawdzić
    // status)" calls this.
    void Pokaz();

    // True while a check runs (the window may show itself when it ends).
    bool Sprawdzanie() const { return check_.stop_possible(); }
    // The findings of the last check, one row per video extension.
    const std::vector<TListRow>& Lista() const { return Lista_; }

    void CheckBox1Click();
    void Label2Click();
    // "Dodaj do menu plików": adds the entry for the file managers that need the user's own files,
    // says what was written and checks again.
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct TWynik;
    // Starts a check; its findings are shown when it ends. The window then shows itself when `pokaz`
    // or, at start, when the entry is missing from a file manager that is installed.
    void Sprawdz(bool pokaz);
    void PokazWynik(TWynik& wynik);

    TDesktop& desktop_;
    std::vector<TListRow> Lista_;
    std::stop_source check_{std::nostopstate};
    TListRowModel* model_;
    QTreeView* ListView1;
    QLabel* Label1;
    QLabel* Label3; // the desktop's files the check passed over, and why
    QLabel* Image1;
    QLabel* Image2;
    QLabel* Label2;
    QPushButton* Button1;
    QCheckBox* CheckBox1;
};

} // namespace subvane::forms
