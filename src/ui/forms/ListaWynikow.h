#pragma once

#include "ui/WyszukiwanieFilmow.h"
#include "ui/forms/Row_result_frame.h"

#include <QListView>
#include <QPixmap>

#include <optional>
#include <vector>

namespace subvane::forms {

class TListaWynikowModel;

// The movie search's matches, one row each (TRow_result_frame), in a list that paints only the rows
// in sight: a long answer costs no widget per match. A click on a row's link icon opens the link,
// anywhere else on the row it picks the match.
class TListaWynikow : public QListView {
    Q_OBJECT
public:
    explicit TListaWynikow(QWidget* parent = nullptr);
    ~TListaWynikow() override;

    // The matches to show (kept by the caller while shown), each with the default thumbnail.
    void Ustaw(const std::vector<TFilmItem>& filmy);
    void UstawOkladke(std::size_t i, const QPixmap& okladka);
    // True once row `i` shows its cover.
    bool MaOkladke(std::size_t i) const;
    const QPixmap& Okladka(std::size_t i) const;
    std::size_t Ile() const;
    // Row `i` as it is laid out now, and where it is in the list's own coordinates.
    TRow_result_frame Wiersz(std::size_t i) const;
    QRect MiejsceWiersza(std::size_t i) const;

    QSize minimumSizeHint() const override;

signals:
    void Wybrano(int tag);
    void Link(int tag, std::optional<TLinkSerwis> serwis);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // The row under `pos` (viewport coordinates) and the position inside it.
    std::optional<std::pair<std::size_t, QPoint>> Pod(QPoint pos) const;

    TListaWynikowModel* model_;
    std::optional<std::size_t> wcisniety_; // the row pressed, until released
};

} // namespace subvane::forms
