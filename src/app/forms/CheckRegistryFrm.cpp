#include "app/forms/CheckRegistryFrm.h"

#include "app/FileManagerMenu.h"
#include "app/ServicePages.h"
#include "app/forms/StateIcons.h"
#include "platform/BackgroundWork.h"
#include "platform/Desktop.h"
#include "platform/forms/BusyWindow.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowLook.h"
#include "settings/Settings.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include <algorithm>
#include <memory>

namespace subvane::forms {
namespace {

constexpr int kPictureSize = 56;
// Of the files the check passed over, the window names this many.
constexpr std::size_t kSkippedShown = 3;

} // namespace

struct TCheckRegistryFrm::TWynik {
    std::vector<TListRow> rows;
    bool ok = true;
    bool fileManager = false; // one the entries are made for is installed
    TSkippedFiles skipped;
};

// The rows of the check, read straight from the window's list.
class TListRowModel : public QAbstractTableModel {
public:
    TListRowModel(const std::vector<TListRow>& rows, QObject* parent)
        : QAbstractTableModel(parent),
          rows_(rows), icons_{MenuStateIcon(0), MenuStateIcon(1), MenuStateIcon(2)} {}

    // `change` replaces the rows.
    template <typename Change> void Reset(Change change) {
        beginResetModel();
        change();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= static_cast<int>(rows_.size()))
            return {};
        const TListRow& row = rows_[static_cast<std::size_t>(index.row())];
        if (role == Qt::DecorationRole && index.column() == 0)
            return icons_[StatusIcon(row.status)];
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case 0:
            return QString::fromStdString(row.Ext);
        case 1:
            return QString::fromStdString(row.status);
        default:
            return QString::fromStdString(row.association);
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const QString kColumns[] = {QStringLiteral("Rozszerzenie"),
                                           QStringLiteral("Status menu Subvane"),
                                           QStringLiteral("Domyślnie odtwarzane przez:")};
        return section >= 0 && section < 3 ? kColumns[section] : QVariant();
    }

private:
    const std::vector<TListRow>& rows_;
    const QIcon icons_[3]; // by StatusIcon
};

TCheckRegistryFrm::TCheckRegistryFrm(TDesktop& desktop, bool startedForAnotherProgram, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), desktop_(desktop) {
    setWindowTitle(QStringLiteral("Ustawienia: menu kontekstowe Subvane"));

    Image1 = new QLabel(this);
    Image1->setPixmap(MenuCheckPicture(false, kPictureSize, devicePixelRatioF()));
    Image2 = new QLabel(this);
    Image2->setPixmap(MenuCheckPicture(true, kPictureSize, devicePixelRatioF()));
    for (QLabel* picture : {Image1, Image2})
        picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image2->setObjectName(QStringLiteral("Image2"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    model_ = new TListRowModel(Lista_, this);
    ListView1 = new QTreeView(this);
    ListView1->setModel(model_);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setIconSize(QSize(16, 16));
    ListView1->header()->setStretchLastSection(true);
    ListView1->header()->setSectionsMovable(false);

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setTextFormat(Qt::PlainText); // file names
    Label3->setWordWrap(true);
    Label3->hide();

    Label2 =
        new QLabel(QStringLiteral("<a href=\"#\">Kliknij, aby pobrać najnowszą wersję Subvane</a>"), this);
    Label2->setTextFormat(Qt::RichText);
    Label2->setCursor(Qt::PointingHandCursor);
    connect(Label2, &QLabel::linkActivated, this, &TCheckRegistryFrm::Label2Click);
    Button1 = new QPushButton(QStringLiteral("Dodaj do menu plików"), this);
    Button1->setToolTip(
        QStringLiteral("Dodaje \"Znajdź i dopasuj napisy\" do menu plików GNOME Files i Thunar"));
    connect(Button1, &QPushButton::clicked, this, &TCheckRegistryFrm::Button1Click);
    CheckBox1 =
        new QCheckBox(QStringLiteral("Nie wyszukuj automatycznie zmian w skojarzeniach plików"), this);
    connect(CheckBox1, &QCheckBox::clicked, this, &TCheckRegistryFrm::CheckBox1Click);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setHorizontalSpacing(14);
    layout->setVerticalSpacing(10);
    layout->addWidget(Image1, 0, 0);
    layout->addWidget(Image2, 0, 0);
    layout->addWidget(Label1, 0, 1);
    layout->addWidget(ListView1, 1, 0, 1, 2);
    layout->addWidget(Label3, 2, 0, 1, 2);
    auto* links = new QHBoxLayout;
    links->addWidget(Label2);
    links->addStretch(1);
    links->addWidget(Button1);
    layout->addLayout(links, 3, 0, 1, 2);
    layout->addWidget(CheckBox1, 4, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);
    Label1->setMinimumWidth(480);
    resize(620, 560);

    if (!startedForAnotherProgram && Setting(ustawienia::zmiany_w_rejestrach))
        Sprawdz(false);
}

TCheckRegistryFrm::~TCheckRegistryFrm() {
    check_.request_stop(); // its findings are not shown any more
}

void TCheckRegistryFrm::Pokaz() {
    if (isVisible()) {
        raise();
        activateWindow();
    }
    Sprawdz(true);
}

void TCheckRegistryFrm::Sprawdz(bool pokaz) {
    check_.request_stop(); // an older check's findings are not wanted any more
    auto wynik = std::make_shared<TWynik>();
    auto check = [wynik, dirs = TXdgDirs::FromEnvironment()](std::stop_token) {
        wynik->ok = IsMenuOK(wynik->rows, dirs, &wynik->skipped);
        wynik->fileManager = SupportedFileManagerInstalled(dirs);
    };
    check_ = RunInBackground(std::move(check), [this, wynik, pokaz] {
        check_ = std::stop_source(std::nostopstate);
        PokazWynik(*wynik);
        if (!isVisible() && (pokaz || (!wynik->ok && wynik->fileManager)))
            show();
    });
}

void TCheckRegistryFrm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    CenterOnScreen(*this);
    raise();
    activateWindow();
    CheckBox1->setChecked(!Setting(ustawienia::zmiany_w_rejestrach));
    CheckBox1->setFocus(); // a focus frame on the list's first row would read as a selection
}

void TCheckRegistryFrm::PokazWynik(TWynik& wynik) {
    model_->Reset([&] { Lista_ = std::move(wynik.rows); });
    const bool ok = wynik.ok;
    Image2->setVisible(ok);
    Image1->setVisible(!ok);
    Label1->setText(
        ok ? QStringLiteral(
                 "Na poniższej liście wypisane są rozszerzenia obsługiwane przez Subvane. Menu "
                 "\"Znajdź i dopasuj napisy\" wyświetla się prawidłowo dla wszystkich rozszerzeń. Nie "
                 "jest wymagana interwencja ze strony użytkownika. W przypadku stwierdzenia "
                 "nieprawidłowości pobierz i zainstaluj ponownie najnowszą wersję programu.")
           : QStringLiteral(
                 "Subvane wykrył zmiany w skojarzeniach plików. Zmiany te są prawdopdobnie "
                 "spowodowane instalacją nowego oprogramowania (np. Odtwarzacza) obsługującego pliki "
                 "filmowe. W związku z wykrytmi zmianiami, menu \"znajdź i dopasuj napisy\" nie "
                 "będzie wyświetlane prawidłowo dla wszytkich plików. Zalecana jest ponowna "
                 "instalacja programu Subvane. "));
    // The grid gives the row the label's height at some other width: ask for what its narrowest needs.
    Label1->setMinimumHeight(Label1->heightForWidth(Label1->minimumWidth()));
    for (int column = 0; column < 2; ++column)
        ListView1->resizeColumnToContents(column);

    std::string skipped;
    for (std::size_t i = 0; i < std::min(wynik.skipped.size(), kSkippedShown); ++i)
        skipped += "\nPominięto: " + wynik.skipped[i];
    if (wynik.skipped.size() > kSkippedShown)
        skipped += "\n(i " + std::to_string(wynik.skipped.size() - kSkippedShown) + " innych plików)";
    Label3->setText(QString::fromStdString(skipped.empty() ? skipped : skipped.substr(1)));
    Label3->setVisible(!skipped.empty());
    // Every column whole, whatever the font: the window grows when they need more than it has.
    const QHeaderView* header = ListView1->header();
    int last = header->sectionSizeHint(2);
    for (const TListRow& row : Lista_)
        last = std::max(last,
                        ListView1->fontMetrics().horizontalAdvance(QString::fromStdString(row.association)) +
                            2 * ListView1->fontMetrics().averageCharWidth());
    const int columns = header->sectionSize(0) + header->sectionSize(1) + last;
    const int needed = width() - ListView1->viewport()->width() + columns;
    if (width() < needed)
        resize(needed, height());
}

void TCheckRegistryFrm::CheckBox1Click() {
    SetSetting(ustawienia::zmiany_w_rejestrach, !CheckBox1->isChecked());
}

void TCheckRegistryFrm::Label2Click() {
    desktop_.OpenUrl(StronaPobieraniaProgramu("reg"));
    close();
}

void TCheckRegistryFrm::Button1Click() {
    auto files = std::make_shared<std::vector<TMenuFile>>();
    RunWhileWaiting(
        this,
        [files, dirs = TXdgDirs::FromEnvironment()](std::stop_token) {
            *files = AddToFileManagerMenus(dirs);
        },
        [this, files] {
            std::string text = files->empty() ? std::string(kBrakMenedzerowPlikow)
                                              : "Pozycje \"Znajdź i dopasuj napisy\" w menu plików:\r\n";
            for (const auto& file : *files)
                text += "\r\n" + DescribeMenuFile(file, file.path.string());
            const bool failed = std::any_of(files->begin(), files->end(), [](const TMenuFile& f) {
                return f.outcome == TMenuFile::Failed;
            });
            ShowMessage(failed ? TMessageKind::Warning : TMessageKind::Information, text, TMessageButtons::Ok,
                        this);
            Sprawdz(true);
        });
}

} // namespace subvane::forms
