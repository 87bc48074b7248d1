#include "app/forms/KolejkaFrm.h"

#include "app/ServicePages.h"
#include "app/SingleInstance.h"
#include "app/forms/StateIcons.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowEndpoint.h"
#include "platform/forms/WindowLook.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <chrono>
#include <filesystem>

namespace subvane::forms {

// The list's rows, drawn from the queue on demand.
class TKolejkaModel : public QAbstractTableModel {
public:
    explicit TKolejkaModel(const TKolejka& kolejka, QObject* parent)
        : QAbstractTableModel(parent), kolejka_(kolejka) {}

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(kolejka_.Rows().size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount({}))
            return {};
        const TKolejkaRow& row = kolejka_.Rows()[static_cast<std::size_t>(index.row())];
        if (role == Qt::DisplayRole)
            return QString::fromStdString(index.column() == 0   ? row.FilePath
                                          : index.column() == 1 ? row.Status
                                                                : row.NastepnaProba);
        if (role == Qt::DecorationRole && index.column() == 0)
            return KolejkaStateIcon(IconIndex(row.StatusTyp));
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == 0   ? QStringLiteral("Film")
               : section == 1 ? QStringLiteral("Status")
                              : QStringLiteral("Następna próba");
    }

    void Reset() {
        beginResetModel();
        endResetModel();
    }
    void NextTriesChanged() {
        if (rowCount({}) > 0)
            emit dataChanged(index(0, 2), index(rowCount({}) - 1, 2));
    }

private:
    static int IconIndex(TTypStatusuKolejka status) {
        switch (status) {
        case TTypStatusuKolejka::tskSubsNotChecked:
            return 0;
        case TTypStatusuKolejka::tskSubsDownloaded:
            return 1;
        case TTypStatusuKolejka::tskSubsNotFund:
            return 2;
        case TTypStatusuKolejka::tskSubsNotCheckedButExists:
            return 3;
        default:
            return -1;
        }
    }

    const TKolejka& kolejka_;
};

TKolejkaFrm::TKolejkaFrm(TProfileFile& kolejkaIni, TDesktop& desktop, TPobierz pobierz, QWidget* parent)
    : QMainWindow(parent, Qt::Dialog), kolejka_(kolejkaIni), desktop_(desktop), pobierz_(std::move(pobierz)) {
    setWindowTitle(QStringLiteral("Kolejka napisów oczekujących na pobranie"));
    resize(860, 420);

    wyszukaj_ = menuBar()->addAction(QStringLiteral("Wyszukaj napisy"), this, &TKolejkaFrm::WyszukajNapisy);
    QMenu* usun = menuBar()->addMenu(QStringLiteral("Usuń z kolejki"));
    usun->addAction(QStringLiteral("Pozycje dla których napisy znajdują się na dysku"), this,
                    &TKolejkaFrm::UsunZNapisamiNaDysku);
    usun->addAction(QStringLiteral("Wszystkie pozycje"), this, &TKolejkaFrm::UsunWszystkie);

    model_ = new TKolejkaModel(kolejka_, this);
    list_ = new QTreeView(this);
    list_->setModel(model_);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->header()->resizeSection(0, 440);
    list_->header()->resizeSection(1, 250);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QTreeView::doubleClicked, this, &TKolejkaFrm::OtworzKatalog);
    connect(list_, &QTreeView::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Usuń zaznaczone"), this, &TKolejkaFrm::UsunZaznaczone);
        menu.addAction(QStringLiteral("Otwórz katalog"), this, &TKolejkaFrm::OtworzKatalog);
        menu.addAction(QStringLiteral("Ustaw powiadomienie"), this, &TKolejkaFrm::UstawPowiadomienie);
        menu.exec(list_->viewport()->mapToGlobal(at));
    });

    progress_ = new QProgressBar(this);
    progress_->setTextVisible(false);
    progress_->setRange(0, 1); // a range of 0..0 would draw a busy bar
    progress_->setValue(0);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(list_);
    layout->addWidget(progress_);
    setCentralWidget(central);

    // The retries go on while the window is open: their times follow.
    nextTries_ = new QTimer(this);
    nextTries_->setInterval(60 * 1000);
    connect(nextTries_, &QTimer::timeout, this, [this] {
        kolejka_.OdswiezProby(std::chrono::system_clock::now());
        model_->NextTriesChanged();
    });

    endpoint_ = new TWindowEndpoint([this](std::uint32_t dwData, TWindowHandle,
                                           std::string_view text) { return ReceiveOutcome(dwData, text); },
                                    {}, this);
}

TKolejkaFrm::~TKolejkaFrm() {
    // The list reads the rows of kolejka_, which is gone before the window closes and its children go.
    delete list_;
}

void TKolejkaFrm::Pokaz() {
    if (!isVisible()) {
        show();
        CenterOnScreen(*this);
    }
    raise();
    activateWindow();
}

TWindowHandle TKolejkaFrm::Handle() const {
    return endpoint_->Handle();
}

int TKolejkaFrm::ProgressValue() const {
    return progress_->value();
}

bool TKolejkaFrm::SearchEnabled() const {
    return wyszukaj_->isEnabled();
}

void TKolejkaFrm::showEvent(QShowEvent* event) {
    try {
        kolejka_.Load();
    } catch (const std::exception& e) { // a damaged kolejka.ini: an empty list, and why
        QTimer::singleShot(0, this, [this, reason = std::string(e.what())] {
            ShowMessage(TMessageKind::Warning, "Nie można odczytać kolejki: " + reason, TMessageButtons::Ok,
                        this);
        });
    }
    progress_->setValue(0);
    Refresh();
    nextTries_->start();
    QMainWindow::showEvent(event);
}

void TKolejkaFrm::hideEvent(QHideEvent* event) {
    nextTries_->stop();
    QMainWindow::hideEvent(event);
}

void TKolejkaFrm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete)
        UsunZaznaczone();
    else if (event->key() == Qt::Key_Escape)
        close();
    else
        QMainWindow::keyPressEvent(event);
}

void TKolejkaFrm::Refresh() {
    kolejka_.OdswiezProby(std::chrono::system_clock::now());
    model_->Reset();
}

int TKolejkaFrm::SelectedRow() const {
    auto selected = list_->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TKolejkaFrm::SelectRow(int row) {
    list_->setCurrentIndex(model_->index(row, 0));
}

void TKolejkaFrm::WyszukajNapisy() {
    if (!kolejka_.StartSearch()) {
        ShowMessage(
            TMessageKind::Warning,
            "Twoja lista napisów oczekujących na pobranie jest pusta.\r\n\r\nINFORMACJA: Jeśli program nie "
            "znajdzie napisów dla Twojego filmu, to zostanie on automatycznie dodany do listy napisów "
            "oczekujących na pobranie.",
            TMessageButtons::Ok, this);
        return;
    }
    progress_->setRange(0, std::max(1, kolejka_.ProgressMax()));
    progress_->setValue(0);
    wyszukaj_->setEnabled(false);
    const auto rows = kolejka_.Rows(); // a download may report back at once and change the rows
    for (const auto& row : rows)
        pobierz_(row.FilePath, Handle());
}

std::int32_t TKolejkaFrm::ReceiveOutcome(std::uint32_t dwData, std::string_view text) {
    const auto lines = ReceivedText(dwData, text);
    if (!lines)
        return 1;
    kolejka_.Outcome(*lines);
    // With one row the maximum is 0: that run's outcome fills the bar.
    progress_->setValue(kolejka_.ProgressMax() == 0 ? 1 : kolejka_.ProgressPosition());
    wyszukaj_->setEnabled(kolejka_.SearchEnabled());
    Refresh();
    return 1;
}

void TKolejkaFrm::UsunZaznaczone() {
    int row = SelectedRow();
    if (row < 0)
        return;
    kolejka_.RemoveAt(static_cast<std::size_t>(row));
    Refresh();
}

void TKolejkaFrm::UsunZNapisamiNaDysku() {
    if (ShowMessage(TMessageKind::Warning,
                    "Czy na pewno chcesz usunąć z kolejki oczekujących wszytskie pozycje, dla których "
                    "istnieją napisy?",
                    TMessageButtons::YesNo, this) != TMessageAnswer::Yes)
        return;
    kolejka_.RemoveWithSubtitlesOnDisk();
    Refresh();
}

void TKolejkaFrm::UsunWszystkie() {
    if (ShowMessage(TMessageKind::Warning,
                    "Czy na pewno chcesz usunąć wszystkie pozycje z kolejki oczekujących?",
                    TMessageButtons::YesNo, this) != TMessageAnswer::Yes)
        return;
    kolejka_.RemoveAll();
    Refresh();
}

void TKolejkaFrm::OtworzKatalog() {
    int row = SelectedRow();
    if (row >= 0)
        desktop_.ShowInFileManager(kolejka_.Rows()[static_cast<std::size_t>(row)].FilePath);
}

void TKolejkaFrm::UstawPowiadomienie() {
    int row = SelectedRow();
    if (row < 0)
        return;
    const TKolejkaRow& r = kolejka_.Rows()[static_cast<std::size_t>(row)];
    desktop_.OpenUrl(StronaPowiadomienia(std::filesystem::path(r.FilePath).filename().string(), r.Hash));
}

} // namespace subvane::forms
