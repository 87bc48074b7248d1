#include "platform/forms/FileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QUrl>

namespace subvane::forms {

void TFileManagerDesktop::ShowInFileManager(const std::string& path) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // The file manager wants fully encoded file addresses ("#" as %23).
    QString uri = QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded);
    call << QStringList{uri} << QString();
    QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        TDesktop::ShowInFileManager(path);
}

} // namespace subvane::forms
