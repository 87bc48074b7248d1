// The options window's "Obserwowane katalogi" page: the folders whose new videos get subtitles by
// themselves while the program runs, each with the language of its subtitles.
#include "app/AppSettings.h"
#include "app/Opcje.h"
#include "app/forms/Opcjefrm.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace subvane::forms {

QWidget* TOpcjefrm::StronaObserwowane() {
    auto* page = new QWidget(this);
    auto* note =
        new QLabel(QStringLiteral("Dla filmów, które pojawią się w tych katalogach lub ich podkatalogach, "
                                  "napisy zostaną pobrane automatycznie, dopóki program działa."),
                   page);
    note->setWordWrap(true);
    KatalogiObserwowane = new QTreeWidget(page);
    KatalogiObserwowane->setColumnCount(2);
    KatalogiObserwowane->setHeaderLabels({QStringLiteral("Katalog"), QStringLiteral("Napisy w języku")});
    KatalogiObserwowane->setRootIsDecorated(false);
    KatalogiObserwowane->setSelectionMode(QAbstractItemView::SingleSelection);
    KatalogiObserwowane->setTextElideMode(Qt::ElideMiddle); // the folder's own name stays in sight
    KatalogiObserwowane->header()->setStretchLastSection(false);
    KatalogiObserwowane->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    KatalogiObserwowane->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    DodajKatalog = new QPushButton(QStringLiteral("Dodaj…"), page);
    UsunKatalog = new QPushButton(QStringLiteral("Usuń"), page);
    connect(DodajKatalog, &QPushButton::clicked, this, &TOpcjefrm::DodajKatalogClick);
    connect(UsunKatalog, &QPushButton::clicked, this, &TOpcjefrm::UsunKatalogClick);
    connect(KatalogiObserwowane, &QTreeWidget::itemSelectionChanged, this,
            [this] { UsunKatalog->setEnabled(!KatalogiObserwowane->selectedItems().isEmpty()); });

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(DodajKatalog);
    buttons->addWidget(UsunKatalog);
    buttons->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(KatalogiObserwowane, 1);
    row->addLayout(buttons);
    // A film library must not flood the service; a download the user starts never waits for this.
    LimitZapytan = new QSpinBox(page);
    LimitZapytan->setRange(kMinZapytanNaMinute, kMaxZapytanNaMinute);
    connect(LimitZapytan, &QSpinBox::valueChanged, this,
            [](int value) { SetSetting(ustawienia::zapytan_na_minute, value); });
    auto* limit = new QHBoxLayout;
    limit->addWidget(
        new QLabel(QStringLiteral("Najwyżej zapytań na minutę (katalogi obserwowane i kolejka):"), page));
    limit->addWidget(LimitZapytan);
    limit->addStretch();

    auto* column = new QVBoxLayout(page);
    column->addWidget(note);
    column->addLayout(row, 1);
    column->addLayout(limit);
    return page;
}

void TOpcjefrm::PokazObserwowane() {
    KatalogiObserwowane->clear();
    for (const TObserwowanyKatalog& katalog : ObserwowaneKatalogi())
        DodajWiersz(katalog);
    UsunKatalog->setEnabled(false);
    const QSignalBlocker loading(LimitZapytan); // showing a value writes nothing
    LimitZapytan->setValue(subvane::ZapytanNaMinute());
}

void TOpcjefrm::DodajWiersz(const TObserwowanyKatalog& katalog) {
    auto* item = new QTreeWidgetItem(KatalogiObserwowane, {QString::fromStdString(katalog.katalog)});
    item->setToolTip(0, item->text(0));
    auto* jezyk = new QComboBox(KatalogiObserwowane);
    for (const char* name : kJezykiNapisow)
        jezyk->addItem(QString::fromUtf8(name));
    jezyk->setCurrentIndex(katalog.jezyk == 1 ? 1 : 0);
    connect(jezyk, &QComboBox::activated, this, &TOpcjefrm::ZapiszObserwowane);
    KatalogiObserwowane->setItemWidget(item, 1, jezyk);
    item->setSizeHint(1, jezyk->sizeHint()); // the row as high as its list
}

void TOpcjefrm::ZapiszObserwowane() {
    std::vector<TObserwowanyKatalog> katalogi;
    for (int i = 0; i < KatalogiObserwowane->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = KatalogiObserwowane->topLevelItem(i);
        const auto* jezyk = qobject_cast<QComboBox*>(KatalogiObserwowane->itemWidget(item, 1));
        katalogi.push_back({item->text(0).toStdString(), jezyk && jezyk->currentIndex() == 1 ? 1 : 0});
    }
    ZapiszObserwowaneKatalogi(katalogi);
    emit WatchedFoldersChanged();
}

void TOpcjefrm::DodajKatalogClick() {
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("wybierz katalog:"));
    if (folder.isEmpty())
        return;
    // A folder already on the list is only selected: it would be watched twice.
    const auto same = KatalogiObserwowane->findItems(folder, Qt::MatchExactly | Qt::MatchCaseSensitive, 0);
    if (!same.isEmpty()) {
        KatalogiObserwowane->setCurrentItem(same.front());
        return;
    }
    DodajWiersz({folder.toStdString(), Setting(ustawienia::jezyk) == 1 ? 1 : 0});
    KatalogiObserwowane->setCurrentItem(
        KatalogiObserwowane->topLevelItem(KatalogiObserwowane->topLevelItemCount() - 1));
    ZapiszObserwowane();
}

void TOpcjefrm::UsunKatalogClick() {
    const auto selected = KatalogiObserwowane->selectedItems();
    if (selected.isEmpty())
        return;
    delete selected.front();
    ZapiszObserwowane();
}

} // namespace subvane::forms
