#include "service/forms/AktualizacjaFrm.h"

#include "platform/Launcher.h"
#include "platform/forms/LinkLabel.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowLook.h"
#include "service/forms/ServiceRequest.h"
#include "service/forms/UpdatePictures.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace subvane::forms {
namespace {

constexpr int kSzerokosc = 450;
constexpr int kWysokosc = 300;
constexpr int kNaglowek = 72; // the background's header, behind the versions
const QColor kLinkNormal(82, 109, 138);
const QColor kLinkPodswietlony(255, 153, 0);

QLabel* Heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    Bold(*label);
    return label;
}

} // namespace

TAktualizacjaFrm::TAktualizacjaFrm(TDesktop& desktop, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), desktop_(desktop) {
    setWindowTitle(QStringLiteral("Aktualizacja"));
    setFixedSize(kSzerokosc, kWysokosc);

    produktTwoja_ = new QLabel(this);
    produktNajnowsza_ = new QLabel(this);
    wersjaTwoja_ = new QLabel(this);
    wersjaNajnowsza_ = new QLabel(this);
    Bold(*wersjaNajnowsza_);
    auto* Label8 =
        new TLinkLabel(QStringLiteral("Zmiany:"), this); // lights the link words up, clicks nothing
    Bold(*Label8);
    QFont heading = Label8->font();
    heading.setUnderline(false);
    Label8->setFont(heading);
    Label8->setCursor(Qt::ArrowCursor);
    Label8->SetColor(QPalette().color(QPalette::WindowText));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Label5 = new TLinkLabel(QStringLiteral("Pobierz"), this);
    Label6 = new TLinkLabel(QStringLiteral("najnowszą"), this);
    Label7 = new TLinkLabel(QStringLiteral("wersję"), this);
    for (TLinkLabel* link : {Label5, Label6, Label7}) {
        Bold(*link);
        connect(link, &TLinkLabel::clicked, this, &TAktualizacjaFrm::LinkClick);
    }
    for (TLinkLabel* hot : {Label5, Label6, Label7, Label8})
        connect(hot, &TLinkLabel::hovered, this, &TAktualizacjaFrm::Highlight);
    Highlight(false);
    CheckBox1 = new QCheckBox(QStringLiteral("Nie wyszukuj w przyszłości dostępnych aktualizacji"), this);
    connect(CheckBox1, &QCheckBox::clicked, this, &TAktualizacjaFrm::CheckBox1Click);

    auto* versions = new QGridLayout;
    versions->setHorizontalSpacing(24);
    versions->setVerticalSpacing(4);
    versions->addWidget(Heading(QStringLiteral("Twoja wersja:"), this), 0, 0);
    versions->addWidget(Heading(QStringLiteral("Najnowsza wersja:"), this), 0, 1);
    auto version = [this](QLabel* product, QLabel* number) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(product);
        row->addWidget(number);
        row->addStretch();
        return row;
    };
    versions->addLayout(version(produktTwoja_, wersjaTwoja_), 1, 0);
    versions->addLayout(version(produktNajnowsza_, wersjaNajnowsza_), 1, 1);
    versions->setColumnStretch(0, 1);
    versions->setColumnStretch(1, 1);
    versions->setContentsMargins(0, 0, 64, 0); // the update sign

    auto* link = new QHBoxLayout;
    link->setSpacing(0);
    link->addWidget(Label5);
    link->addSpacing(4);
    link->addWidget(Label6);
    link->addSpacing(4);
    link->addWidget(Label7);
    link->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(6);
    layout->addLayout(versions);
    layout->addSpacing(kNaglowek - 18 - versions->sizeHint().height() + 8);
    layout->addWidget(Label8);
    layout->addWidget(Memo1, 1);
    layout->addSpacing(4);
    layout->addLayout(link);
    layout->addWidget(CheckBox1);
}

void TAktualizacjaFrm::Pokaz(std::shared_ptr<TsvUpdateInfo> updateInfo) {
    UpdateInfo_ = std::move(updateInfo);
    if (isVisible())
        Wypelnij();
    else
        show();
}

void TAktualizacjaFrm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Wypelnij();
    // The design's size, or more when the font needs it.
    layout()->activate();
    setFixedSize(QSize(kSzerokosc, kWysokosc).expandedTo(minimumSizeHint()));
    CenterOnScreen(*this); // in front of the user, wherever the tray is
}

void TAktualizacjaFrm::Wypelnij() {
    const QString product = QApplication::applicationName() + QStringLiteral(":");
    produktTwoja_->setText(product);
    produktNajnowsza_->setText(product);
    const TsvUpdateInfo info = UpdateInfo_ ? *UpdateInfo_ : TsvUpdateInfo();
    wersjaTwoja_->setText(QString::fromStdString(info.current_version_nr));
    wersjaNajnowsza_->setText(QString::fromStdString(info.newest_version_nr));
    Memo1->clear();
    Memo1->setPlainText(QString::fromStdString(info.newest_version_changes));
    CheckBox1->setChecked(!Setting(ustawienia::automatyczne_aktualizacje));
    raise();
    activateWindow();
}

void TAktualizacjaFrm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        CheckBox1->setChecked(!Setting(ustawienia::automatyczne_aktualizacje));
}

void TAktualizacjaFrm::paintEvent(QPaintEvent*) {
    QPainter(this).drawPixmap(0, 0, UpdateBackground(width(), height(), kNaglowek));
}

void TAktualizacjaFrm::CheckBox1Click() {
    SetSetting(ustawienia::automatyczne_aktualizacje, !CheckBox1->isChecked());
}

void TAktualizacjaFrm::LinkClick() {
    // The address comes from the service: only a web page is opened.
    if (UpdateInfo_ && IsWebAddress(UpdateInfo_->newest_version_download_url))
        desktop_.OpenUrl(UpdateInfo_->newest_version_download_url);
}

void TAktualizacjaFrm::Highlight(bool on) {
    for (TLinkLabel* link : {Label5, Label6, Label7})
        link->SetColor(on ? kLinkPodswietlony : kLinkNormal);
}

void TAktualizacjaFrm::SprawdzAktualizacje(QWidget* waiting) {
    auto api = std::make_shared<TApiSubvane>();
    api->SetmodeGetUpdateInfo(true);
    RunServiceRequest(waiting, api, [self = QPointer(this), api](const TRequestOutcome& outcome) {
        if (!self)
            return;
        // Update information that could not be read gives no verdict, as no answer gives none.
        const bool answered = outcome.answered && api->updateInfo && !api->BrokenPart(kModeGetUpdateInfo);
        if (answered && api->updateInfo->is_update_available)
            self->Pokaz(api->updateInfo);
        else if (answered)
            ShowMessage(TMessageKind::Information, "Posiadasz aktualną wersję Subvane", TMessageButtons::Ok);
        emit self->CheckFinished(answered);
    });
}

} // namespace subvane::forms
