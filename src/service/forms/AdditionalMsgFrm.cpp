#include "service/forms/AdditionalMsgFrm.h"

#include "platform/HtmlLinks.h"
#include "platform/HttpClient.h"
#include "platform/Launcher.h"
#include "platform/forms/BusyWindow.h"
#include "platform/forms/LinkLabel.h"
#include "platform/forms/WindowLook.h"
#include "service/ShownMessages.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QStringDecoder>
#include <QVBoxLayout>

#include <algorithm>

namespace subvane::forms {
namespace {

// A message page is a short document; anything longer is not one.
constexpr std::size_t kMaksRozmiarStrony = 2u << 20;

// The service's address without its scheme, as the link label shows it.
QString AdresDoPokazania(const std::string& address) {
    QUrl url(QString::fromStdString(address));
    QString shown = url.host();
    if (url.port() != -1)
        shown += QStringLiteral(":") + QString::number(url.port());
    return shown.isEmpty() ? QString::fromStdString(address) : shown;
}

bool TenSamHost(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QStringLiteral("https") ? 443 : 80) ==
               b.port(b.scheme() == QStringLiteral("https") ? 443 : 80);
}

} // namespace

QVariant TMsgViewer::loadResource(int, const QUrl&) {
    return {};
}

TAdditionalMsgFrm::TAdditionalMsgFrm(TDesktop& desktop, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), desktop_(desktop) {
    setWindowTitle(QStringLiteral("Subvane"));
    resize(640, 480);
    MsgViewer = new TMsgViewer(this);
    MsgViewer->setOpenLinks(false);
    MsgViewer->setOpenExternalLinks(false);
    MsgViewer->document()->setDocumentMargin(12);
    connect(MsgViewer, &QTextBrowser::anchorClicked, this, &TAdditionalMsgFrm::LinkClicked);
    CheckBox1 = new QCheckBox(QStringLiteral("Nie pokazuj ponownie tej wiadomości"), this);
    connect(CheckBox1, &QCheckBox::clicked, this, &TAdditionalMsgFrm::CheckBox1Click);
    Label1 = new TLinkLabel(AdresDoPokazania(Setting(ustawienia::adres_www)), this);
    connect(Label1, &TLinkLabel::clicked, this, &TAdditionalMsgFrm::Label1Click);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CheckBox1);
    bottom->addStretch();
    bottom->addWidget(Label1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(MsgViewer, 1);
    layout->addLayout(bottom);
}

void TAdditionalMsgFrm::Pokaz(const std::string& url) {
    show();
    raise();
    Navigate(url); // after show: the window waits for its page
}

void TAdditionalMsgFrm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    CenterOnScreen(*this); // in front of the user, wherever the tray is
    Label1->setText(AdresDoPokazania(Setting(ustawienia::adres_www)));
    CheckBox1->setChecked(MsgShown(current_, true));
}

void TAdditionalMsgFrm::Navigate(const std::string& url) {
    if (!IsWebAddress(url))
        return;
    current_ = url;
    newWindowLinks_.clear();
    CheckBox1->setChecked(MsgShown(current_, true));
    auto page = std::make_shared<THttpAnswer>();
    THttpLimits limits;
    limits.maxAnswerBytes = kMaksRozmiarStrony;
    RunWhileWaiting(
        isVisible() ? this : nullptr,
        [page, url, limits](std::stop_token stop) {
            *page =
                HttpGet(url, limits, [stop](std::uint64_t, std::uint64_t) { return !stop.stop_requested(); });
        },
        [self = QPointer(this), page, url] {
            if (!self || url != self->current_)
                return; // gone, or a later page was asked for meanwhile
            if (page->Ok())
                self->ShowPage(QByteArray::fromStdString(page->body));
            else
                self->MsgViewer->setPlainText(QStringLiteral("Nie można wczytać wiadomości: ") +
                                              QString::fromStdString(url));
            emit self->PageLoaded(page->Ok());
        });
}

void TAdditionalMsgFrm::ShowPage(const QByteArray& html) {
    QStringDecoder decoder = QStringDecoder::decoderForHtml(html);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(html);
    const QUrl base(QString::fromStdString(current_));
    for (const THtmlLink& link : HtmlLinks(text.toStdString()))
        if (OpensNewWindow(link.target))
            newWindowLinks_.push_back(base.resolved(QUrl(QString::fromStdString(link.href))));
    MsgViewer->setHtml(text);
}

void TAdditionalMsgFrm::LinkClicked(const QUrl& href) {
    const QUrl base(QString::fromStdString(current_));
    const QUrl target = base.resolved(href);
    const std::string address = target.toString(QUrl::FullyEncoded).toStdString();
    if (!IsWebAddress(address))
        return;
    const bool newWindow =
        std::find(newWindowLinks_.begin(), newWindowLinks_.end(), target) != newWindowLinks_.end();
    if (newWindow || !TenSamHost(base, target)) {
        desktop_.OpenUrl(address);
        close();
    } else {
        Navigate(address);
    }
}

void TAdditionalMsgFrm::CheckBox1Click() {
    SetMsgShown(current_, CheckBox1->isChecked());
}

void TAdditionalMsgFrm::Label1Click() {
    desktop_.OpenUrl(Setting(ustawienia::adres_www));
}

} // namespace subvane::forms
