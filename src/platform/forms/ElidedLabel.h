#pragma once

#include <QLabel>

namespace subvane::forms {

// A label for one line of outside text (a file or folder name) that may be longer than the room it
// has: shown plain, shortened in the middle to the label's width, whole in its hint.
class TElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit TElidedLabel(QWidget* parent = nullptr);

    void SetFullText(const QString& text);
    const QString& FullText() const { return full_; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();

    QString full_;
};

} // namespace subvane::forms
