#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

namespace subvane::test {

// For window tests: chooses `folder` in the folder dialog that the next action opens, as the user
// does with the dialog's "Choose" button.
inline void ChooseFolderInTheNextDialog(const std::filesystem::path& folder) {
    QTimer::singleShot(0, qApp, [folder] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->setDirectory(QString::fromStdString(folder.parent_path().string()));
        dialog->selectFile(QString::fromStdString(folder.string()));
        static_cast<QDialog*>(dialog)->accept();
    });
}

} // namespace subvane::test
