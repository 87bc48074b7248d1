#include "service/forms/SubtitlesFileSearcherFrm.h"

#include "platform/BackgroundWork.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/PlainText.h"
#include "platform/forms/WindowLook.h"
#include "service/forms/ChangeAutorFrm.h"
#include "settings/Settings.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace subvane::forms {
namespace {

constexpr int kKolumnaAutor = 1;
constexpr int kKolumnaStatus = 6;

const char* const kZbytKrotkie =
    "Napisy wyglądają na zbyt krótkie, czy jesteś pewny że chcesz zaznaczyć wybrane "
    "napisy do wysłania?";
const char* const kZbytDlugie =
    "Napisy wyglądają na zbyt długie, czy jesteś pewny że chcesz zaznaczyć wybrane "
    "napisy do wysłania?";
const char* const kBezVideo =
    "Dodanie tych napisów jest niemożliwe ponieważ: Subvane nie potrafi skojarzyć tych napisów z plikiem "
    "filmowym na Twoim dysku. \r\n\r\nDo poprawnego wysłania napisów na serwer niezbędny jest plik filmowy. "
    "Upewnij się, czy aby na pewno plik z napisami nazywa się tak samo jak plik z filmem.";
const char* const kTmplayer =
    "Dodanie tych napisów jest niemożliwe ponieważ: plik z napisami posiada format TMPlayer, format ten jest "
    "przestarzały, ze względu na małą dokładność nie jest już dłużej wspierany przez Subvane.";
const char* const kWBazie = "Napisy dla tego filmu znajdują się już w bazie.\r\n\r\nJeśli uważasz, że Twoje "
                            "napisy są lepsze od tych znajdujących się w bazie skorzystaj z opcji dodawania "
                            "poprawek.";

// The state pictures: 0 chosen for sending (a tick), 1 left out (an empty box).
QIcon StanWyboru(int index) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (index == 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2e, 0x9d, 0x3f));
        p.drawRoundedRect(QRectF(3, 3, 26, 26), 6, 6);
        QPainterPath tick;
        tick.moveTo(9, 16.5);
        tick.lineTo(14, 21.5);
        tick.lineTo(23, 10.5);
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    } else {
        p.setPen(QPen(QColor(0x9a, 0x9a, 0x9a), 2.5));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(4.5, 4.5, 23, 23), 5, 5);
    }
    return QIcon(pixmap);
}

} // namespace

// The found entries as the list shows them. A row's texts are taken when the row is added or its
// author changes; while uploads run only the status is taken again, so the list never reads a document
// or a video that an upload worker is using.
class TSubtitlesFileSearcherFrm::TWynikiModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    const std::vector<std::shared_ptr<TSubSearchResult>>& Wyniki() const { return wyniki_; }
    TSubSearchResult& Wynik(int row) const { return *wyniki_[static_cast<std::size_t>(row)]; }

    void Clear() {
        beginResetModel();
        wyniki_.clear();
        teksty_.clear();
        endResetModel();
    }
    void Add(std::shared_ptr<TSubSearchResult> wynik) {
        const int row = rowCount();
        beginInsertRows({}, row, row);
        teksty_.push_back(Teksty(*wynik));
        wyniki_.push_back(std::move(wynik));
        endInsertRows();
    }
    void Remove(int row) {
        beginRemoveRows({}, row, row);
        wyniki_.erase(wyniki_.begin() + row);
        teksty_.erase(teksty_.begin() + row);
        endRemoveRows();
    }
    // All texts again (after the author changed).
    void Refresh(int row) {
        teksty_[static_cast<std::size_t>(row)] = Teksty(Wynik(row));
        emit dataChanged(index(row, 0), index(row, kKolumnaStatus));
    }
    // The status and the state picture again.
    void RefreshStatus(int row) {
        teksty_[static_cast<std::size_t>(row)][kKolumnaStatus] = QString::fromStdString(Wynik(row).Status);
        emit dataChanged(index(row, 0), index(row, kKolumnaStatus));
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(wyniki_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 7; }
    QVariant data(const QModelIndex& index, int role) const override {
        const auto& teksty = teksty_[static_cast<std::size_t>(index.row())];
        if (role == Qt::DisplayRole)
            return teksty[static_cast<std::size_t>(index.column())];
        if (role == Qt::ToolTipRole && index.column() == kKolumnaStatus)
            return PlainHint(teksty[kKolumnaStatus]); // the service's words, as they stand
        if (role == Qt::DecorationRole && index.column() == 0)
            return Wynik(index.row()).CanUpload ? wybrany_ : pominiety_;
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        static const char* const kNaglowki[] = {"Napisy",     "Autor", "Format", "Czas Napisów",
                                                "Czas Filmu", "Język", "Status"};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return QString::fromUtf8(kNaglowki[section]);
        return {};
    }

private:
    static std::array<QString, 7> Teksty(TSubSearchResult& wynik) {
        std::array<QString, 7> teksty;
        auto row = TekstyWiersza(wynik);
        for (std::size_t i = 0; i < row.size(); ++i)
            teksty[i] = QString::fromStdString(row[i]);
        return teksty;
    }

    std::vector<std::shared_ptr<TSubSearchResult>> wyniki_;
    std::vector<std::array<QString, 7>> teksty_;
    const QIcon wybrany_ = StanWyboru(0);
    const QIcon pominiety_ = StanWyboru(1);
};

TSubtitlesFileSearcherFrm::TSubtitlesFileSearcherFrm(TSubtitlesFileSearcherHost& host, QWidget* parent)
    : QWidget(parent, Qt::Dialog), host_(host),
      wysylanie_(std::make_unique<TWysylanieNapisow>(static_cast<TWysylanieNapisow::TUi&>(*this))) {
    setWindowTitle(QStringLiteral("Wyszukiwanie napisów znajdujących się na dysku twardym"));
    // The design's sizes, grown to the font's measure, so a larger font does not cut the columns.
    const QFontMetrics metrics = fontMetrics();
    resize(QSize(1080, 520).expandedTo(QSize(metrics.averageCharWidth() * 160, metrics.height() * 30)));

    label1_ = new QLabel;
    label2_ = new QLabel;
    label2_->setTextFormat(Qt::PlainText);
    label2_->setMinimumWidth(1); // a long path is cut, not the window widened
    progress_ = new QProgressBar;
    progress_->setTextVisible(false);

    model_ = new TWynikiModel(this);
    list_ = new QTreeView;
    list_->setModel(model_);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setIconSize(QSize(16, 16));
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->setTextElideMode(Qt::ElideMiddle);
    // Each column as wide as its widest usual text (a file name and an author are cut in the middle).
    const int widths[] = {190, 100, 70, 95, 80, 70};
    const char* const widest[] = {
        "nazwa-pliku-z-napisami.txt", "autor napisów", "MicroDVD", "Czas Napisów", "Czas Filmu", "angielski"};
    for (int i = 0; i < 6; ++i) {
        const int text =
            metrics.horizontalAdvance(QString::fromUtf8(widest[i])) + 3 * metrics.averageCharWidth();
        list_->setColumnWidth(i, std::max(widths[i], text + (i == 0 ? 24 : 0))); // with the tick box
    }
    list_->header()->setStretchLastSection(true); // "Status" takes what the other columns leave
    connect(list_, &QTreeView::clicked, this,
            [this](const QModelIndex& index) { ListView1Click(index.row(), index.column()); });

    porada_ =
        new QLabel(QStringLiteral("<a href=\"porada\">Zobacz video poradę odnośnie korzystania z powyższych "
                                  "opcji</a>"));
    connect(porada_, &QLabel::linkActivated, this, [this] { host_.PokazPorade(); });

    group_ = new QGroupBox;
    auto* groupLayout = new QVBoxLayout(group_);
    groupLayout->addWidget(list_);
    groupLayout->addWidget(porada_);

    stop_ = new QPushButton(QStringLiteral("Zatrzymaj"));
    send_ = new QPushButton(QStringLiteral("Wyślij zaznaczone"));
    close_ = new QPushButton(QStringLiteral("Zamknij"));
    connect(stop_, &QPushButton::clicked, this, &TSubtitlesFileSearcherFrm::StopSearchButtonClick);
    connect(send_, &QPushButton::clicked, this, &TSubtitlesFileSearcherFrm::SendButtonClick);
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(stop_);
    buttons->addWidget(send_);
    buttons->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1_);
    layout->addWidget(label2_);
    layout->addWidget(progress_);
    layout->addWidget(group_, 1);
    layout->addLayout(buttons);

    CreatePopupMenu();
    changeAutor_ = new TChangeAutorFrm(this);
}

// The list's context menu.
void TSubtitlesFileSearcherFrm::CreatePopupMenu() {
    popup_ = new QMenu(this);
    popup_->addAction(QStringLiteral("Zmień informacje  autorze napisów"), this, [this] {
        if (int row = WybranyWiersz(); row >= 0)
            ZmienAutora(row);
    });
    popup_->addAction(QStringLiteral("Otwórz napisy"), this, &TSubtitlesFileSearcherFrm::Otwrznapisy1Click);
    popup_->addAction(QStringLiteral("Otwórz lokalizację napisów"), this,
                      &TSubtitlesFileSearcherFrm::Otwrzlokalizacj1Click);
    popup_->addAction(QStringLiteral("Usuń napisy z listy"), this,
                      &TSubtitlesFileSearcherFrm::Usunapisyzlisty1Click);
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (popup_->isEnabled() && list_->indexAt(at).isValid())
            popup_->popup(list_->viewport()->mapToGlobal(at));
    });
}

TSubtitlesFileSearcherFrm::~TSubtitlesFileSearcherFrm() {
    PorzucSzukanie();
}

// A scan nobody waits for any more (a closed window's) ends by itself, its service checks too: the
// main thread does not wait for it.
void TSubtitlesFileSearcherFrm::PorzucSzukanie() {
    if (!watek_)
        return;
    watek_->Abandon();
    DestroyInBackground(std::move(watek_));
}

const std::vector<std::shared_ptr<TSubSearchResult>>& TSubtitlesFileSearcherFrm::WynikiWyszukiwania() const {
    return model_->Wyniki();
}

void TSubtitlesFileSearcherFrm::Szukaj(const std::string& folder) {
    if (wysylanie_->uruchomionych_watkow() == 0) {
        Dirs = {folder};
        FormShow();
    }
    if (isHidden())
        CenterOnScreen(*this);
    show();
    raise();
    activateWindow();
}

void TSubtitlesFileSearcherFrm::FormShow() {
    host_.PoradaWBalonie();
    FWyslanoNapisy = false;
    popup_->setEnabled(false);
    label1_->setText(QStringLiteral("Trwa wyszukiwanie napisów w folderze:"));
    label2_->clear();
    label2_->show();
    group_->setTitle(QStringLiteral("Znalezione napisy:"));
    PorzucSzukanie(); // an earlier scan of a closed window
    model_->Clear();
    UstawPrzyciski(true, false, false);
    progress_->setEnabled(true);
    progress_->setRange(0, 0); // marquee
    watek_ = std::make_unique<TThreadSearchFiles>(
        Dirs, TThreadSearchFiles::TEvents{
                  [this](const std::string& folder) {
                      label2_->setText(fontMetrics().elidedText(QString::fromStdString(folder),
                                                                Qt::ElideMiddle, width() - 30));
                  },
                  [this](std::shared_ptr<TSubSearchResult> wynik, int IloscZnalezionych) {
                      model_->Add(std::move(wynik));
                      popup_->setEnabled(true);
                      group_->setTitle(QStringLiteral("Znalezione napisy (%1):").arg(IloscZnalezionych));
                  },
                  [this] { WatekWyszukiwanieTerminate(); }});
}

void TSubtitlesFileSearcherFrm::WatekWyszukiwanieTerminate() {
    watek_.reset();
    progress_->setRange(0, 100);
    progress_->setValue(100);
    progress_->setEnabled(false);
    label1_->setText(QStringLiteral("Zakończono wyszukiwanie napisów"));
    const bool found = model_->rowCount() > 0;
    UstawPrzyciski(false, found, !found);
    popup_->setEnabled(found);
    label2_->hide();
}

void TSubtitlesFileSearcherFrm::UstawPrzyciski(bool stop, bool send, bool close) {
    stop_->setVisible(stop);
    send_->setVisible(send);
    close_->setVisible(close);
}

void TSubtitlesFileSearcherFrm::StopSearchButtonClick() {
    if (watek_)
        watek_->Terminate();
}

void TSubtitlesFileSearcherFrm::closeEvent(QCloseEvent* event) {
    StopSearchButtonClick(); // a closed window does not go on scanning; uploads go on
    QWidget::closeEvent(event);
}

int TSubtitlesFileSearcherFrm::WybranyWiersz() const {
    const QModelIndex current = list_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TSubtitlesFileSearcherFrm::ListView1Click(int row, int column) {
    if (FWyslanoNapisy || row < 0 || row >= model_->rowCount())
        return;
    if (column == kKolumnaAutor) {
        ZmienAutora(row);
        return;
    }
    TSubSearchResult& wynik = model_->Wynik(row);
    bool toggle = true;
    if (!wynik.CanUpload) {
        switch (wynik.StatusTyp) {
        case tswAllOK:
        case tswSubFromSubvane:
            break;
        case tswSubTooShort:
            toggle = ShowMessage(TMessageKind::Confirmation, kZbytKrotkie, TMessageButtons::YesNo, this) ==
                     TMessageAnswer::Yes;
            break;
        case tswSubTooLong:
            toggle = ShowMessage(TMessageKind::Confirmation, kZbytDlugie, TMessageButtons::YesNo, this) ==
                     TMessageAnswer::Yes;
            break;
        case tswNoVideoFile:
        case tswTmplayer:
        case tswAlreadyInDB:
            ShowMessage(TMessageKind::Warning,
                        wynik.StatusTyp == tswNoVideoFile ? kBezVideo
                        : wynik.StatusTyp == tswTmplayer  ? kTmplayer
                                                          : kWBazie,
                        TMessageButtons::Ok, this);
            toggle = false;
            break;
        }
    }
    if (toggle) {
        wynik.CanUpload = !wynik.CanUpload;
        model_->RefreshStatus(row);
    }
}

void TSubtitlesFileSearcherFrm::ZmienAutora(int row) {
    TNapisy& napisy = *model_->Wynik(row).Subtitles;
    std::string autor = napisy.autor();
    if (!changeAutor_->Zmien(autor))
        return;
    napisy.SetAutor(autor);
    model_->Refresh(row);
}

void TSubtitlesFileSearcherFrm::Otwrznapisy1Click() {
    if (int row = WybranyWiersz(); row >= 0)
        host_.Desktop().OpenPath(model_->Wynik(row).Subtitles->Path);
}

void TSubtitlesFileSearcherFrm::Otwrzlokalizacj1Click() {
    if (int row = WybranyWiersz(); row >= 0)
        host_.Desktop().ShowInFileManager(model_->Wynik(row).Subtitles->Path);
}

void TSubtitlesFileSearcherFrm::Usunapisyzlisty1Click() {
    if (int row = WybranyWiersz(); row >= 0 && !FWyslanoNapisy)
        model_->Remove(row);
}

void TSubtitlesFileSearcherFrm::SendButtonClick() {
    const auto& wyniki = model_->Wyniki();
    if (std::none_of(wyniki.begin(), wyniki.end(), [](const auto& w) { return w->CanUpload; })) {
        ShowMessage(TMessageKind::Warning,
                    "Brak napisów przygotowanych do wysłania, proszę zaznaczyć przynajmniej jedną pozycję",
                    TMessageButtons::Ok, this);
        return;
    }
    if (!host_.ZalogujDoWyslania())
        return;
    FWyslanoNapisy = true;
    popup_->setEnabled(false);
    progress_->setEnabled(true);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    label1_->setText(QStringLiteral("Trwa wysyłanie napisów:"));
    label2_->show();
    send_->setEnabled(false);
    for (int row = model_->rowCount() - 1; row >= 0; --row)
        if (!model_->Wynik(row).CanUpload)
            model_->Remove(row);
    host_.AnimacjaWysylania(true);
    group_->setTitle(QStringLiteral("Napisy przygotowane do wysłania (%1):").arg(model_->rowCount()));
    wysylanie_->Wyslij(model_->Wyniki(), Setting(ustawienia::nick), Setting(ustawienia::pass));
    for (int row = 0; row < model_->rowCount(); ++row)
        model_->RefreshStatus(row); // "Oczekują na wysłanie"
}

void TSubtitlesFileSearcherFrm::Wyslano(int ID, bool) {
    model_->RefreshStatus(ID);
}

void TSubtitlesFileSearcherFrm::Postep(float progress) {
    progress_->setValue(static_cast<int>(std::lround(progress * 100)));
}

void TSubtitlesFileSearcherFrm::Zakonczono(int dodanoNowych) {
    progress_->setValue(100);
    host_.AnimacjaWysylania(false);
    label1_->setText(QStringLiteral("Zakończono wysyłanie napisów"));
    label2_->hide();
    send_->setEnabled(true);
    UstawPrzyciski(false, false, true);
    ShowMessage(TMessageKind::Information, KomunikatZakonczenia(dodanoNowych), TMessageButtons::Ok, this);
}

} // namespace subvane::forms
