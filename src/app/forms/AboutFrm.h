#pragma once

#include "platform/Desktop.h"

#include <QDialog>

class QLabel;
class QToolButton;

namespace subvane::forms {

class TLinkLabel;

// "O programie": the program's version, the service's web site, the contact e-mail and form, and a
// picture that checks for a newer version.
class TAboutFrm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutFrm(TDesktop& desktop, QWidget* parent = nullptr);

    // Shows the window (modal) unless it is showing.
    void Pokaz();

    QLabel* Wersja;            // "Wersja: " + the formatted version, set on every activation
    TLinkLabel* Strona;        // the service's home page
    TLinkLabel* Email;         // a new e-mail to the service's contact address
    TLinkLabel* Formularz;     // "formularz kontaktowy"
    QToolButton* Aktualizacja; // the update picture

signals:
    // The update picture was clicked: the update check, with this window waiting for it.
    void UpdateCheckRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    TDesktop& desktop_;
};

} // namespace subvane::forms
