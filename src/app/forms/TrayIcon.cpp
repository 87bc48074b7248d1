#include "app/forms/TrayIcon.h"

#include "app/forms/ProgramIcon.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>

#include <iostream>
#include <utility>

namespace subvane::forms {
namespace {

constexpr int kPlaceWaitMs = 3000; // how long a balloon waits for the icon's place after the start
constexpr int kPlaceCheckMs = 100;
constexpr int kFrameMs = 25; // one frame of the download and upload animations

// The animations: the program's icon with an arrow moving down (downloads, green) or up (uploads, blue).
std::vector<QIcon> ArrowFrames(bool up) {
    std::vector<QIcon> frames;
    const QPixmap base = ProgramIcon().pixmap(32, 32);
    for (int i = 0; i < 8; ++i) {
        QPixmap frame = base;
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        if (up) {
            p.setBrush(QColor(0x2f, 0x6f, 0xc2));
            const int y = 22 - i * 2; // the arrow's tip
            p.drawPolygon(QPolygon({{18, y + 6}, {30, y + 6}, {24, y}}));
            p.drawRect(22, y + 6, 4, 8);
        } else {
            p.setBrush(QColor(0x2e, 0x9d, 0x3f));
            const int y = 8 + i * 2;
            p.drawRect(22, y, 4, 8);
            p.drawPolygon(QPolygon({{18, y + 8}, {30, y + 8}, {24, y + 14}}));
        }
        frames.emplace_back(frame);
    }
    return frames;
}

} // namespace

TTrayIcon::TTrayIcon(QObject* parent) : QObject(parent) {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        std::cerr << "napisy: brak obszaru powiadomień na pulpicie; program działa bez ikony.\n";
        QDBusConnection::sessionBus().connect(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"), this,
            SLOT(NotificationActionInvoked(uint, QString)));
        return;
    }
    icon_ = new QSystemTrayIcon(ProgramIcon(), this);
    icon_->setToolTip(QStringLiteral("Subvane"));
    connect(icon_, &QSystemTrayIcon::messageClicked, this, &TTrayIcon::MessageClicked);
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            emit Clicked();
    });
    icon_->show();
    unplaced_ = icon_->geometry(); // an X11 tray embeds the icon a moment later, moving it
    shown_.start();
    placeWatch_.setInterval(kPlaceCheckMs);
    connect(&placeWatch_, &QTimer::timeout, this, &TTrayIcon::ShowHeldMessage);
    downloadFrames_ = ArrowFrames(false);
    uploadFrames_ = ArrowFrames(true);
    timer_ = new QTimer(this);
    timer_->setInterval(kFrameMs);
    connect(timer_, &QTimer::timeout, this, [this] {
        const auto& frames = uploads_ ? uploadFrames_ : downloadFrames_;
        frame_ = (frame_ + 1) % frames.size();
        icon_->setIcon(frames[frame_]);
    });
}

void TTrayIcon::SetContextMenu(QMenu& menu) {
    if (icon_)
        icon_->setContextMenu(&menu);
}

void TTrayIcon::ShowMessage(const QString& title, const QString& text, int timeoutMs,
                            std::function<void()> onClick) {
    onMessageClick_ = std::move(onClick);
    notificationId_ = 0;
    ++messageSerial_;
    const TMessage message{title, text, timeoutMs};
    if (!icon_) {
        Notify(message);
        return;
    }
    if (!Placed() && shown_.elapsed() < kPlaceWaitMs) {
        held_ = message;
        placeWatch_.start();
        return;
    }
    icon_->showMessage(title, text, QSystemTrayIcon::Information, timeoutMs);
}

bool TTrayIcon::Placed() const {
    const QRect now = icon_->geometry();
    return !now.isEmpty() && now != unplaced_;
}

void TTrayIcon::ShowHeldMessage() {
    const bool placed = Placed();
    if (!held_ || (!placed && shown_.elapsed() < kPlaceWaitMs))
        return;
    placeWatch_.stop();
    const TMessage message = *std::exchange(held_, std::nullopt);
    if (placed)
        icon_->showMessage(message.title, message.text, QSystemTrayIcon::Information, message.timeoutMs);
    else
        Notify(message);
}

void TTrayIcon::Notify(const TMessage& message) {
    // The message still reaches the user: as a desktop notification when a notification service
    // runs, and on stderr.
    std::cerr << "napisy: " << message.title.toStdString() << ": " << message.text.toStdString() << '\n';
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // A notification that can be clicked carries the "default" action, which the service invokes on a
    // click on its body.
    const QStringList actions =
        onMessageClick_ ? QStringList{QStringLiteral("default"), QStringLiteral("Otwórz")} : QStringList();
    // The body may hold markup for the notification service: a file name in it must not.
    notify << QStringLiteral("Subvane") << 0u << QStringLiteral("napisy") << message.title
           << message.text.toHtmlEscaped() << actions << QVariantMap() << message.timeoutMs;
    if (!onMessageClick_) {
        QDBusConnection::sessionBus().asyncCall(notify);
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, serial = messageSerial_] {
        QDBusPendingReply<uint> reply = *watcher;
        if (!reply.isError() && serial == messageSerial_)
            notificationId_ = reply.value();
        watcher->deleteLater();
    });
}

void TTrayIcon::MessageClicked() {
    if (onMessageClick_)
        onMessageClick_();
}

void TTrayIcon::NotificationActionInvoked(uint id, const QString& action) {
    if (id != 0 && id == notificationId_ && action == QStringLiteral("default"))
        MessageClicked();
}

void TTrayIcon::SetHint(const QString& hint) {
    if (icon_)
        icon_->setToolTip(hint);
}

void TTrayIcon::SetAnimation(bool on) {
    downloads_ = on;
    Animate();
}

void TTrayIcon::SetUploadAnimation(bool on) {
    uploads_ = on;
    Animate();
}

void TTrayIcon::Animate() {
    if (!icon_)
        return;
    if (downloads_ || uploads_) {
        timer_->start();
    } else {
        timer_->stop();
        frame_ = 0;
        icon_->setIcon(ProgramIcon());
    }
}

} // namespace subvane::forms
