#pragma once

#include <QIcon>
#include <QObject>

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
    TTrayIcon(QMenu* menu, QObject* parent);

    bool Available() const { return icon_ != nullptr; }
    void ShowMessage(const QString& title, const QString& text, int timeoutMs);
    void SetHint(const QString& hint);
    void SetAnimation(bool on);       // downloads
    void SetUploadAnimation(bool on); // uploads

signals:
    void Clicked();

private:
    QSystemTrayIcon* icon_ = nullptr;
    void Animate();

    QTimer* timer_ = nullptr;
    std::vector<QIcon> downloadFrames_; // IkonkaDownload
    std::vector<QIcon> uploadFrames_;   // IkonkaUpload
    bool downloads_ = false;
    bool uploads_ = false;
    std::size_t frame_ = 0;
};

} // namespace subvane::forms
