#pragma once

#include <QColor>
#include <QLabel>

namespace subvane::forms {

// A label that acts as a link: underlined in the link colour, a pointing-hand cursor and a click
// signal. Its colour can follow the pointer (the update window's link words light up together).
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLinkLabel(const QString& text, QWidget* parent = nullptr);

    void SetColor(const QColor& color);

signals:
    void clicked();
    void hovered(bool inside);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

} // namespace subvane::forms
