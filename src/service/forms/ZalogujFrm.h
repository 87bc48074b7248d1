#pragma once

#include "platform/Desktop.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace subvane::forms {

class TLinkLabel;

// The login gate. Every action that needs the service account calls it first:
//
//     if (!LoginGate())
//         return; // no login stored and the user cancelled the login window
//
// True at once when a login is stored (UstawionyLogin_i_Haslo); otherwise it shows the login window
// modally (made for this gate, gone after it) and returns true only when the user
// logged in, the pair being stored by then. When the login window is already showing (opened from
// the tray), it is brought to the front and the gate returns false.
bool LoginGate();

// The tray menu's login entry: logs out at once when a login is stored, else opens the login window
// through the gate (unless it is showing).
void ZalogujLubWyloguj();

// "Zaloguj do Subvane": checks the typed login with the service before storing it. The check runs
// in the background while the window waits; no answer shows nothing (the window stays open with what
// was typed), a refused login shows "Błędny login lub hasło".
class TZalogujFrm : public QDialog {
    Q_OBJECT
public:
    explicit TZalogujFrm(TDesktop& desktop, QWidget* parent = nullptr);

    void Button2Click(); // "Zaloguj"
    void Label4Click();  // "Załóż nowe konto": the registration page

    QLineEdit* Edit1; // login
    QLineEdit* Edit2; // password

signals:
    // Told after each check: whether the service answered at all.
    void LoginChecked(bool answered);

protected:
    void showEvent(QShowEvent* event) override;

private:
    TDesktop& desktop_;
    QPushButton* Button1; // "Anuluj"
    QPushButton* Button2; // "Zaloguj"
    TLinkLabel* Label4;
};

} // namespace subvane::forms
