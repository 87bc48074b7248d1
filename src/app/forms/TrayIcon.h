#pragma once

#include <QElapsedTimer>
#include <QIcon>
#include <QObject>
#include <QRect>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace subvane::forms {

// The program's icon in the notification area, when the desktop has one (a plain X server or the
// offscreen platform has none: then messages go to the desktop's notification service and stderr,
// and the rest does nothing). It animates while downloads or uploads run (uploads shown first).
class TTrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TTrayIcon(QObject* parent = nullptr);

    // The menu a right click on the icon opens.
    void SetContextMenu(QMenu& menu);

    bool Available() const { return icon_ != nullptr; }
    // A balloon (or notification). `onClick` is what a click on it does; each balloon replaces the
    // click of the one before, so a click never opens what an older balloon offered. Right after the
    // start the icon may not have its place in the notification area yet: a balloon then waits for
    // it, and goes to the desktop's notification service when the place does not come within a moment
    // (a balloon without a place points at the screen's corner).
    void ShowMessage(const QString& title, const QString& text, int timeoutMs,
                     std::function<void()> onClick = {});
    // A click on the last balloon shown.
    void MessageClicked();
    void SetHint(const QString& hint);
    void SetAnimation(bool on);       // downloads
    void SetUploadAnimation(bool on); // uploads

signals:
    void Clicked();

private:
    struct TMessage {
        QString title, text;
        int timeoutMs;
    };
    void Notify(const TMessage& message); // through the desktop's notification service
    bool Placed() const;                  // the icon has its place in the notification area
    void ShowHeldMessage();

    QSystemTrayIcon* icon_ = nullptr;
    void Animate();

private slots:
    void NotificationActionInvoked(uint id, const QString& action);

private:
    QTimer* timer_ = nullptr;
    std::vector<QIcon> downloadFrames_; // IkonkaDownload
    std::vector<QIcon> uploadFrames_;   // IkonkaUpload
    bool downloads_ = false;
    bool uploads_ = false;
    std::size_t frame_ = 0;
    std::function<void()> onMessageClick_;
    std::uint32_t notificationId_ = 0; // the desktop notification shown last, 0 for none
    std::uint64_t messageSerial_ = 0;  // counts balloons, so a late reply names no newer one
    QElapsedTimer shown_;              // since the icon was shown
    QRect unplaced_;                   // where the icon was before the notification area took it
    std::optional<TMessage> held_;     // a balloon waiting for the icon's place
    QTimer placeWatch_;
};

} // namespace subvane::forms
