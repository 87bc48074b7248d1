#pragma once

#include <QIcon>
#include <QObject>

#include <cstdint>
#include <functional>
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
    // click of the one before, so a click never opens what an older balloon offered.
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
};

} // namespace subvane::forms
