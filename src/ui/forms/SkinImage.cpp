#include "ui/forms/SkinImage.h"

#include "platform/forms/PlainText.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace subvane::forms {
namespace {

// A left-button release over the control that is a click: not the one that ends a double click.
bool IsClick(QWidget& control, QMouseEvent& event, bool& doubleClickRelease) {
    if (event.button() != Qt::LeftButton)
        return false;
    const bool endsDoubleClick = std::exchange(doubleClickRelease, false);
    return !endsDoubleClick && control.rect().contains(event.position().toPoint());
}

} // namespace

TSkinImage::TSkinImage(QWidget* parent, TFit fit) : QLabel(parent), fit_(fit) {}

void TSkinImage::SetFit(TFit fit) {
    fit_ = fit;
    if (fit_ == TFit::AutoSize && !picture_.isNull())
        resize(picture_.size());
    update();
}

void TSkinImage::SetPicture(const QPixmap& picture) {
    if (picture.isNull())
        return;
    picture_ = picture;
    if (fit_ == TFit::AutoSize)
        resize(picture_.size());
    update();
}

void TSkinImage::SetHint(const std::string& hint) {
    setToolTip(PlainHint(QString::fromStdString(hint))); // file names and titles among them
}

void TSkinImage::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        return;
    QPainter p(this);
    if (fit_ == TFit::Stretch) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(rect(), picture_);
    } else {
        p.drawPixmap(0, 0, picture_);
    }
}

void TSkinImage::enterEvent(QEnterEvent*) {
    emit Entered();
}
void TSkinImage::leaveEvent(QEvent*) {
    emit Left();
}
void TSkinImage::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit Pressed();
}
void TSkinImage::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    emit Released();
    if (IsClick(*this, *event, doubleClickRelease_))
        emit Clicked();
}
void TSkinImage::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    doubleClickRelease_ = true;
    emit DoubleClicked();
}

TSkinLabel::TSkinLabel(QWidget* parent) : QLabel(parent) {}

void TSkinLabel::enterEvent(QEnterEvent*) {
    emit Entered();
}
void TSkinLabel::leaveEvent(QEvent*) {
    emit Left();
}
void TSkinLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (IsClick(*this, *event, doubleClickRelease_))
        emit Clicked();
}
void TSkinLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    doubleClickRelease_ = true;
    emit DoubleClicked();
}

} // namespace subvane::forms
