#pragma once

#include <QLabel>

namespace subvane::forms {

// An image control of the balloon: shows a skin picture at its own size (auto-size), stretched to the
// control, or cropped to it, and tells about the mouse: enter, leave, press, release, click, double
// click. A double click is one click and one double click: the release that ends it is no second
// click. A right click is left to the window's context menu.
class TSkinImage : public QLabel {
    Q_OBJECT
public:
    enum class TFit { AutoSize, Stretch, Crop };
    explicit TSkinImage(QWidget* parent, TFit fit = TFit::AutoSize);

    void SetFit(TFit fit);
    // A null pixmap leaves the picture shown before.
    void SetPicture(const QPixmap& picture);
    void SetHint(const std::string& hint);
    const QPixmap& Picture() const { return picture_; }

signals:
    void Entered();
    void Left();
    void Pressed();
    void Released();
    void Clicked();
    void DoubleClicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TFit fit_;
    QPixmap picture_;
    bool doubleClickRelease_ = false; // the next release ends a double click
};

// A text of the balloon that can be clicked (the file name, the author); clicks are told as by
// TSkinImage.
class TSkinLabel : public QLabel {
    Q_OBJECT
public:
    explicit TSkinLabel(QWidget* parent);

signals:
    void Entered();
    void Left();
    void Clicked();
    void DoubleClicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool doubleClickRelease_ = false;
};

} // namespace subvane::forms
