#include "service/forms/ZalogujFrm.h"

#include "platform/forms/BusyWindow.h"
#include "platform/forms/FileManager.h"
#include "platform/forms/LinkLabel.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowLook.h"
#include "service/Konto.h"
#include "service/ServicePage.h"
#include "settings/Settings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace subvane::forms {
bool LoginGate() {
    if (UstawionyLogin_i_Haslo())
        return true;
    static QPointer<TZalogujFrm> showing;
    if (showing) {
        showing->raise();
        showing->activateWindow();
        return false;
    }
    TFileManagerDesktop desktop;
    TZalogujFrm window(desktop);
    showing = &window;
    return window.exec() == QDialog::Accepted;
}

void ZalogujLubWyloguj() {
    if (UstawionyLogin_i_Haslo())
        Wyloguj();
    else
        LoginGate();
}

TZalogujFrm::TZalogujFrm(TDesktop& desktop, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), desktop_(desktop) {
    setWindowTitle(QStringLiteral("Zaloguj do Subvane"));

    auto* heading = new QLabel(QStringLiteral("Logowanie:"), this);
    Bold(*heading);
    auto* text = new QLabel(QStringLiteral("Wybrana   przez  Ciebie   czynność wymaga  zalogowania,  wpisz "
                                           "dane konta zarejestrowanego w serwisie"),
                            this);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setMinimumWidth(340);

    Edit1 = new QLineEdit(this);
    Edit2 = new QLineEdit(this);
    Edit2->setEchoMode(QLineEdit::Password);
    auto* loginLabel = new QLabel(QStringLiteral("Login:"), this);
    auto* passLabel = new QLabel(QStringLiteral("Hasło:"), this);
    loginLabel->setBuddy(Edit1);
    passLabel->setBuddy(Edit2);
    Label4 = new TLinkLabel(QStringLiteral("Załóż nowe konto"), this);

    Button1 = new QPushButton(QStringLiteral("Anuluj"), this);
    Button2 = new QPushButton(QStringLiteral("Zaloguj"), this);
    Button2->setDefault(true);
    Button1->setAutoDefault(false);
    SetCancelButton(*Button1);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button2, &QPushButton::clicked, this, &TZalogujFrm::Button2Click);
    connect(Label4, &TLinkLabel::clicked, this, &TZalogujFrm::Label4Click);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(8);
    fields->addWidget(loginLabel, 0, 0);
    fields->addWidget(Edit1, 0, 1);
    fields->addWidget(passLabel, 1, 0);
    fields->addWidget(Edit2, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label4);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    layout->addWidget(heading);
    layout->addWidget(text);
    layout->addSpacing(4);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TZalogujFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    raise();
    activateWindow();
    Edit2->clear();
    Edit1->setText(QString::fromStdString(Setting(ustawienia::nick)));
    (Edit1->text().isEmpty() ? Edit1 : Edit2)->setFocus();
}

void TZalogujFrm::Button2Click() {
    const std::string nick = Edit1->text().toStdString();
    const std::string haslo = ZakodujHaslo(Edit2->text().toStdString());
    auto wynik = std::make_shared<TSprawdzenieLoginu>(TSprawdzenieLoginu::BrakOdpowiedzi);
    RunWhileWaiting(
        this, [=](std::stop_token stop) { *wynik = SprawdzLogin(nick, haslo, stop); },
        [this, nick, haslo, wynik] {
            switch (*wynik) {
            case TSprawdzenieLoginu::BrakOdpowiedzi:
                break; // nothing to say; the window stays as it is
            case TSprawdzenieLoginu::Przyjety:
                ZapamietajLogin(nick, haslo);
                accept();
                break;
            case TSprawdzenieLoginu::Odrzucony:
                ShowMessage(TMessageKind::Error, "Błędny login lub hasło", TMessageButtons::Ok, this);
                break;
            }
            emit LoginChecked(*wynik != TSprawdzenieLoginu::BrakOdpowiedzi);
        });
}

void TZalogujFrm::Label4Click() {
    desktop_.OpenUrl(ServicePageUrl("index.php", {{"dz", "13"}}));
}

} // namespace subvane::forms
