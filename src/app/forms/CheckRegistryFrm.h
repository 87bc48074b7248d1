#pragma once

#include "app/CheckRegistry.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QLabel;
class QTreeView;

namespace subvane {
class TDesktop;
}

namespace subvane::forms {

class TListRowModel;

// "Ustawienia: menu kontekstowe Subvane": whether the file managers still offer "Znajdź i dopasuj
// napisy" on each kind of video file, with the program that opens it by default.
class TCheckRegistryFrm : public QWidget {
    Q_OBJECT
public:
    // Created once at start. Unless the program was started to report to another program's window
    // (`startedForAnotherProgram`: -handle= on its own command line), it shows itself when the entry
    // is missing somewhere and watching for that is on (setting zmiany_w_rejestrach).
    TCheckRegistryFrm(TDesktop& desktop, bool startedForAnotherProgram, QWidget* parent = nullptr);
    ~TCheckRegistryFrm() override;

    // Shows the window with a fresh check; when it is showing already, checks again and brings it up.
    // The options window's "(kliknij aby sprawdzić status)" calls this.
    void Pokaz();

    // Checks every video extension again into Lista; true when no extension lacks the entry.
    bool IsMenuOK();
    const std::vector<TListRow>& Lista() const { return Lista_; }

    void CheckBox1Click();
    void Label2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void PokazWynik();

    TDesktop& desktop_;
    std::vector<TListRow> Lista_;
    TListRowModel* model_;
    QTreeView* ListView1;
    QLabel* Label1;
    QLabel* Image1;
    QLabel* Image2;
    QLabel* Label2;
    QCheckBox* CheckBox1;
};

} // namespace subvane::forms
