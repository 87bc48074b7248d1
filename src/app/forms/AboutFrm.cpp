#include "app/forms/AboutFrm.h"

#include "app/ServicePages.h"
#include "app/forms/ProgramIcon.h"
#include "platform/forms/LinkLabel.h"
#include "platform/forms/WindowLook.h"
#include "service/forms/UpdatePictures.h"
#include "service/svUpdateInfo.h"
#include "settings/Settings.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace subvane::forms {
namespace {

QString WersjaProgramu() {
    return QString::fromStdString(tVersionNr(ProgramVersionText()).VersionFormated);
}

// The web site's address as people read it: without the scheme and a closing "/".
QString AdresStrony(const std::string& address) {
    QString shown = QString::fromStdString(address);
    for (const QString& scheme : {QStringLiteral("https://"), QStringLiteral("http://")})
        if (shown.startsWith(scheme, Qt::CaseInsensitive))
            shown.remove(0, scheme.size());
    while (shown.endsWith(u'/'))
        shown.chop(1);
    return shown;
}

} // namespace

TAboutFrm::TAboutFrm(TDesktop& desktop, QWidget* parent) : QDialog(parent, Qt::Dialog), desktop_(desktop) {
    setWindowTitle(QStringLiteral("O programie"));
    setModal(true);
    WhiteBackground(*this);

    auto* picture = new QLabel(this);
    picture->setPixmap(ProgramIcon().pixmap(64, 64));
    picture->setAlignment(Qt::AlignTop);
    auto* heading = new QLabel(QStringLiteral("Informacje o Subvane:"), this);
    Bold(*heading, 1.2);
    Wersja = new QLabel(this);
    Strona = new TLinkLabel({}, this);
    Email = new TLinkLabel({}, this);
    Formularz = new TLinkLabel(QStringLiteral("formularz kontaktowy"), this);
    connect(Strona, &TLinkLabel::clicked, this, [this] { desktop_.OpenUrl(Setting(ustawienia::adres_www)); });
    connect(Email, &TLinkLabel::clicked, this, [this] {
        desktop_.OpenMail(Setting(ustawienia::adres_email),
                          "Wiadomość odnośnie Subvane " + tVersionNr(ProgramVersionText()).VersionFormated);
    });
    connect(Formularz, &TLinkLabel::clicked, this, [this] {
        desktop_.OpenUrl(ServicePageUrl("index.php", {{"dz", "6"}}));
    });
    Aktualizacja = new QToolButton(this);
    Aktualizacja->setIcon(UpdateIcon());
    Aktualizacja->setIconSize(QSize(24, 24));
    Aktualizacja->setAutoRaise(true);
    Aktualizacja->setToolTip(QStringLiteral("Kliknij, aby sprawdzić dostępność aktualizacji."));
    Aktualizacja->setCursor(Qt::PointingHandCursor);
    connect(Aktualizacja, &QToolButton::clicked, this, &TAboutFrm::UpdateCheckRequested);
    auto* close = new QPushButton(QStringLiteral("Zamknij"), this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* contact = new QHBoxLayout;
    contact->setSpacing(6);
    contact->addWidget(Email);
    contact->addWidget(new QLabel(QStringLiteral("lub"), this));
    contact->addWidget(Formularz);
    contact->addStretch();
    auto* facts = new QGridLayout;
    facts->setHorizontalSpacing(10);
    facts->setVerticalSpacing(6);
    facts->addWidget(new QLabel(QStringLiteral("Strona:"), this), 0, 0);
    facts->addWidget(Strona, 0, 1, Qt::AlignLeft);
    facts->addWidget(new QLabel(QStringLiteral("Kontakt:"), this), 1, 0);
    facts->addLayout(contact, 1, 1);
    auto* version = new QHBoxLayout;
    version->setSpacing(8);
    version->addWidget(Wersja);
    version->addWidget(Aktualizacja);
    version->addStretch();
    auto* text = new QVBoxLayout;
    text->setSpacing(8);
    text->addWidget(heading);
    text->addLayout(version);
    text->addLayout(facts);
    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 14);
    layout->setSpacing(16);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TAboutFrm::Pokaz() {
    if (isVisible())
        return;
    Wersja->setText(QStringLiteral("Wersja: ") + WersjaProgramu());
    Strona->setText(AdresStrony(Setting(ustawienia::adres_www)));
    Email->setText(QString::fromStdString(Setting(ustawienia::adres_email)));
    adjustSize();
    show();
    CenterOnScreen(*this);
    raise();
    activateWindow();
}

void TAboutFrm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Wersja->setText(QStringLiteral("Wersja: ") + WersjaProgramu());
}

} // namespace subvane::forms
