#include "platform/forms/BusyWindow.h"

#include "platform/BackgroundWork.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace subvane::forms {
namespace {

constexpr const char* kCancelButton = "subvaneCancelButton";

// Lives as a child of the waiting window for the length of the work: it holds the window's waiting
// look and cancels the work when the window goes away.
class TWaiting : public QObject {
public:
    explicit TWaiting(QWidget* window) : QObject(window), window_(window) {
        if (!window)
            return;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (button->isEnabled() && !button->property(kCancelButton).toBool()) {
                button->setEnabled(false);
                disabled_.emplace_back(button);
            }
        window->setCursor(Qt::BusyCursor);
        window->installEventFilter(this);
    }

    ~TWaiting() override { job_.request_stop(); } // no-op once the work has been delivered

    void SetJob(std::stop_source job) { job_ = std::move(job); }

    // The work is over: the window looks as before.
    void Restore() {
        if (window_) {
            window_->removeEventFilter(this);
            window_->unsetCursor();
        }
        for (auto& button : disabled_)
            if (button)
                button->setEnabled(true);
        disabled_.clear();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A window hidden by the program or the user cancels; one the window manager minimised does not.
        if (watched == window_ && event->type() == QEvent::Hide && !event->spontaneous()) {
            job_.request_stop();
            Restore();
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
    std::vector<QPointer<QAbstractButton>> disabled_;
    std::stop_source job_{std::nostopstate};
};

} // namespace

void SetCancelButton(QAbstractButton& button) {
    button.setProperty(kCancelButton, true);
}

void RunWhileWaiting(QWidget* window, std::function<void(std::stop_token)> work, std::function<void()> done) {
    auto* waiting = new TWaiting(window);
    QPointer<TWaiting> guard(waiting);
    waiting->SetJob(RunInBackground(std::move(work), [guard, done = std::move(done)] {
        if (!guard)
            return;
        guard->Restore();
        delete guard.data();
        done();
    }));
}

} // namespace subvane::forms
