#include "ui/forms/ListaWynikow.h"

#include "ui/forms/WyszukiwarkaObrazki.h"

#include <QAbstractListModel>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace subvane::forms {

// The matches and their thumbnails.
class TListaWynikowModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void Ustaw(const std::vector<TFilmItem>& filmy) {
        beginResetModel();
        filmy_ = &filmy;
        okladki_.assign(filmy.size(), DomyslnaOkladka());
        maOkladke_.assign(filmy.size(), false);
        endResetModel();
    }
    void UstawOkladke(std::size_t i, const QPixmap& okladka) {
        okladki_.at(i) = okladka;
        maOkladke_.at(i) = true;
        emit dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)));
    }
    const TFilmItem& Film(std::size_t i) const { return filmy_->at(i); }
    const QPixmap& Okladka(std::size_t i) const { return okladki_.at(i); }
    bool MaOkladke(std::size_t i) const { return maOkladke_.at(i); }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || !filmy_ ? 0 : static_cast<int>(filmy_->size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && index.isValid())
            return QString::fromStdString(OpisTytulu(Film(static_cast<std::size_t>(index.row()))));
        return {};
    }

private:
    const std::vector<TFilmItem>* filmy_ = nullptr;
    std::vector<QPixmap> okladki_;
    std::vector<bool> maOkladke_;
};

namespace {

// Paints each row in sight through its TRow_result_frame.
class TWierszDelegate : public QStyledItemDelegate {
public:
    TWierszDelegate(const TListaWynikowModel& model, QObject* parent)
        : QStyledItemDelegate(parent), model_(model) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const auto i = static_cast<std::size_t>(index.row());
        painter->save();
        painter->translate(option.rect.topLeft());
        TRow_result_frame(model_.Film(i), option.font, option.rect.width())
            .Rysuj(*painter, model_.Okladka(i));
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), TRow_result_frame::Wysokosc(option.font)};
    }

private:
    const TListaWynikowModel& model_;
};

} // namespace

TListaWynikow::TListaWynikow(QWidget* parent) : QListView(parent), model_(new TListaWynikowModel(this)) {
    setModel(model_);
    setItemDelegate(new TWierszDelegate(*model_, this));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    viewport()->setCursor(Qt::PointingHandCursor);
    setViewportMargins(0, 1, 0, 0); // rows start one pixel down, under a white line
}

TListaWynikow::~TListaWynikow() = default;

void TListaWynikow::Ustaw(const std::vector<TFilmItem>& filmy) {
    model_->Ustaw(filmy);
    verticalScrollBar()->setSingleStep(TRow_result_frame::Wysokosc(font()) / 2);
    scrollToTop();
}

void TListaWynikow::UstawOkladke(std::size_t i, const QPixmap& okladka) {
    model_->UstawOkladke(i, okladka);
}

bool TListaWynikow::MaOkladke(std::size_t i) const {
    return model_->MaOkladke(i);
}

const QPixmap& TListaWynikow::Okladka(std::size_t i) const {
    return model_->Okladka(i);
}

std::size_t TListaWynikow::Ile() const {
    return static_cast<std::size_t>(model_->rowCount());
}

TRow_result_frame TListaWynikow::Wiersz(std::size_t i) const {
    return TRow_result_frame(model_->Film(i), font(), viewport()->width());
}

QRect TListaWynikow::MiejsceWiersza(std::size_t i) const {
    const QRect rect = visualRect(model_->index(static_cast<int>(i)));
    return rect.translated(viewport()->mapTo(this, QPoint(0, 0)));
}

QSize TListaWynikow::minimumSizeHint() const {
    return {TRow_result_frame::MinimalnaSzerokosc(font()) + verticalScrollBar()->sizeHint().width(),
            TRow_result_frame::Wysokosc(font()) + 1};
}

std::optional<std::pair<std::size_t, QPoint>> TListaWynikow::Pod(QPoint pos) const {
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return std::nullopt;
    return std::make_pair(static_cast<std::size_t>(index.row()), pos - visualRect(index).topLeft());
}

void TListaWynikow::mousePressEvent(QMouseEvent* event) {
    wcisniety_.reset();
    if (event->button() == Qt::LeftButton)
        if (const auto pod = Pod(event->position().toPoint()))
            wcisniety_ = pod->first;
}

void TListaWynikow::mouseReleaseEvent(QMouseEvent* event) {
    const auto wcisniety = std::exchange(wcisniety_, std::nullopt);
    const auto pod = Pod(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !pod || pod->first != wcisniety)
        return;
    const int tag = static_cast<int>(pod->first);
    const TRow_result_frame wiersz = Wiersz(pod->first);
    if (const auto* ikona = wiersz.IkonaPod(pod->second))
        emit Link(tag, ikona->serwis);
    else
        emit Wybrano(tag);
}

void TListaWynikow::mouseMoveEvent(QMouseEvent* event) {
    const auto pod = Pod(event->position().toPoint());
    if (pod && Wiersz(pod->first).IkonaPod(pod->second))
        viewport()->setCursor(LinkCursor());
    else
        viewport()->setCursor(Qt::PointingHandCursor);
}

// A double click is its first click only: one pick, one page opened.
void TListaWynikow::mouseDoubleClickEvent(QMouseEvent* event) {
    wcisniety_.reset();
    event->accept();
}

bool TListaWynikow::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QListView::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const auto pod = Pod(help->pos());
    const QString hint = pod ? Wiersz(pod->first).Podpowiedz(pod->second) : QString();
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), hint, viewport());
    return true;
}

} // namespace subvane::forms
