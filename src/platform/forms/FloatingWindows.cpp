#include "platform/forms/FloatingWindows.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace subvane::forms {
namespace {

class TFloatingWindows : public QObject {
public:
    using QObject::QObject;

protected:
    // A window's Show comes before the compositor first hears of it, so its first size is the fixed one.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            const Qt::WindowType type = window->windowType();
            if (window->isWindow() && !window->parentWidget() &&
                (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool))
                window->setFixedSize(window->size().expandedTo(window->minimumSizeHint()));
        }
        return false;
    }
};

} // namespace

void KeepWindowsFloating(QApplication& app) {
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        app.installEventFilter(new TFloatingWindows(&app));
}

} // namespace subvane::forms
