#include "platform/forms/SaveDialog.h"

#include <QDir>
#include <QFileDialog>

#include <optional>

namespace subvane::forms {
namespace {

std::optional<std::string> gNextPath;

} // namespace

std::string AskSubtitleSavePath(const std::string& proposedName) {
    if (gNextPath) {
        std::string path = *gNextPath;
        gNextPath.reset();
        return path;
    }
    QFileDialog dialog(nullptr, QStringLiteral("Subvane: wskaż miejsce zapisania pobranych napisów"),
                       QDir::homePath());
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setNameFilters(
        {QStringLiteral("TXT (*.txt)"), QStringLiteral("SRT (*.srt)"), QStringLiteral("SUB (*.sub)")});
    dialog.selectFile(QString::fromStdString(proposedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first().toStdString();
}

void SetNextSavePath(const std::string& path) {
    gNextPath = path;
}

} // namespace subvane::forms
