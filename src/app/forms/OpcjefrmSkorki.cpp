// The options window's "Skórki" page: the skins of the skin folders, their details and previews.
#include "app/ServicePages.h"
#include "app/forms/Opcjefrm.h"
#include "platform/Launcher.h"
#include "platform/forms/LinkLabel.h"
#include "platform/forms/PlainText.h"
#include "ui/SkinFolder.h"
#include "ui/forms/Skin.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QVBoxLayout>

namespace subvane::forms {
namespace {

constexpr int kPreviewWidth = 320; // wider previews are scaled down to fit the page

} // namespace

QWidget* TOpcjefrm::StronaSkorki() {
    auto* page = new QWidget(this);
    ListBox1 = new QListWidget(page);
    ListBox1->setFixedWidth(150);
    connect(ListBox1, &QListWidget::itemClicked, this, &TOpcjefrm::ListBox1Click);
    // The skin's details are its author's words: shown as they stand.
    SkinNazwaLabel = PlainLabel(page);
    SkinAutorLabel = PlainLabel(page);
    SkinEmailLabel = new TLinkLabel({}, page);
    SkinwwwLabel = new QLabel(QStringLiteral("www:"), page);
    SkinLinkLabel = new TLinkLabel({}, page);
    SkinKomunikatorLabel = PlainLabel(page);
    SkinPreviewImage = new TLinkLabel({}, page);
    SkinPreviewImage->setToolTip(QStringLiteral("Kliknij, aby zobaczyć drugi podgląd"));
    SkinPreviewImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label8 = new TLinkLabel(QStringLiteral("Pobierz nowe skórki"), page);
    connect(SkinEmailLabel, &TLinkLabel::clicked, this,
            [this] { desktop_.OpenMail(SkinEmailLabel->text().toStdString(), {}); });
    connect(SkinLinkLabel, &TLinkLabel::clicked, this, [this] {
        // The address is the skin author's: only a web page is opened, never a file or a program.
        if (const std::string url = SkinLinkLabel->text().toStdString(); IsWebAddress(url))
            desktop_.OpenUrl(url);
    });
    connect(SkinPreviewImage, &TLinkLabel::clicked, this, &TOpcjefrm::SkinPreviewImageClick);
    connect(Label8, &TLinkLabel::clicked, this, [this] { desktop_.OpenUrl(StronaSkorek()); });
    SkinNazwaLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (QLabel* details : {SkinNazwaLabel, SkinAutorLabel, SkinKomunikatorLabel})
        details->setTextFormat(Qt::PlainText); // the skin's own words, never markup

    // The web link and the messenger id share a row; without a link the messenger id moves left.
    auto* contactRow = new QHBoxLayout;
    contactRow->setSpacing(8);
    contactRow->addWidget(SkinwwwLabel);
    contactRow->addWidget(SkinLinkLabel);
    contactRow->addWidget(SkinKomunikatorLabel);
    contactRow->addStretch();
    auto* details = new QVBoxLayout;
    details->addWidget(SkinNazwaLabel);
    details->addWidget(SkinAutorLabel);
    details->addWidget(SkinEmailLabel);
    details->addLayout(contactRow);
    details->addSpacing(8);
    details->addWidget(SkinPreviewImage, 0, Qt::AlignLeft);
    details->addStretch();
    details->addWidget(Label8, 0, Qt::AlignRight);
    auto* row = new QHBoxLayout(page);
    row->addWidget(ListBox1);
    row->addLayout(details, 1);
    return page;
}

void TOpcjefrm::CatchDirectories() {
    ListBox1->clear();
    for (const std::string& name : ListaSkorek())
        ListBox1->addItem(QString::fromStdString(name));
}

void TOpcjefrm::ListBox1Click() {
    const QListWidgetItem* item = ListBox1->currentItem();
    if (!item)
        return;
    const std::string name = item->text().toStdString();
    SetSetting(ustawienia::skorkaV2, name);
    const TSkinInfo info = SkinInfo(name);
    const auto q = [](const std::string& text) { return QString::fromStdString(text); };
    SkinNazwaLabel->setText(QStringLiteral("Skórka: %1 v. %2").arg(q(info.nazwa), q(info.wersja)));
    SkinAutorLabel->setText(QStringLiteral("Autor: ") + q(info.autor));
    SkinEmailLabel->setText(q(info.kontakt));
    SkinEmailLabel->setVisible(!info.kontakt.empty());
    SkinKomunikatorLabel->setText(QStringLiteral("Komunikator: ") + q(info.komunikator));
    SkinKomunikatorLabel->setVisible(!info.komunikator.empty());
    SkinLinkLabel->setText(q(info.www));
    SkinLinkLabel->setVisible(!info.www.empty());
    SkinwwwLabel->setVisible(!info.www.empty());
    QPixmap picture = SkinPreview(name, numer_podgladu_);
    if (picture.isNull()) {
        SkinPreviewImage->clear(); // a missing file shows no picture
    } else {
        if (picture.width() > kPreviewWidth)
            picture = picture.scaledToWidth(kPreviewWidth, Qt::SmoothTransformation);
        SkinPreviewImage->setPixmap(picture);
    }
    emit SkinChosen(item->text());
}

void TOpcjefrm::SkinPreviewImageClick() {
    numer_podgladu_ = numer_podgladu_ == 1 ? 2 : 1;
    ListBox1Click();
}

} // namespace subvane::forms
