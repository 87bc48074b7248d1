#include "app/forms/VideoFileDialog.h"

#include "subtitles/VideoExtensions.h"

#include <QFileDialog>

namespace subvane::forms {

std::vector<std::string> ChooseVideoFiles(QWidget* parent, bool several) {
    // "Filmy|*.avi;..." becomes the dialog's "Filmy (*.avi ...)".
    std::string filter = OpenDialogFilter();
    QString patterns = QString::fromStdString(filter.substr(filter.find('|') + 1)).replace(u';', u' ');
    const QString filmy = QStringLiteral("Filmy (%1)").arg(patterns);
    QStringList files = several
                            ? QFileDialog::getOpenFileNames(parent, QString(), QString(), filmy)
                            : QStringList{QFileDialog::getOpenFileName(parent, QString(), QString(), filmy)};
    files.removeAll(QString());
    std::vector<std::string> chosen;
    for (const auto& file : files)
        chosen.push_back(file.toStdString());
    return chosen;
}

} // namespace subvane::forms
