#include "platform/forms/MessageBox.h"

#include <QMessageBox>

#include <optional>

namespace subvane::forms {
namespace {

std::optional<TMessageAnswer> gNextAnswer;
std::string gLastText;

} // namespace

TMessageAnswer ShowMessage(TMessageKind kind, const std::string& text, TMessageButtons buttons,
                           QWidget* parent) {
    gLastText = text;
    if (gNextAnswer) {
        TMessageAnswer answer = *gNextAnswer;
        gNextAnswer.reset();
        return answer;
    }
    static constexpr QMessageBox::Icon kIcons[] = {QMessageBox::Warning, QMessageBox::Critical,
                                                   QMessageBox::Question, QMessageBox::Information};
    // The texts break lines with CR LF; a label wants LF alone.
    const QString shown = QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    static constexpr QMessageBox::StandardButtons kButtons[] = {
        QMessageBox::Ok, QMessageBox::Yes | QMessageBox::No,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Ok | QMessageBox::Cancel};
    QMessageBox box(kIcons[static_cast<int>(kind)], QStringLiteral("Subvane"), shown,
                    kButtons[static_cast<int>(buttons)], parent);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setTextFormat(Qt::PlainText); // the texts quote file names and the service: never markup
    switch (box.exec()) {
    case QMessageBox::Yes:
        return TMessageAnswer::Yes;
    case QMessageBox::No:
        return TMessageAnswer::No;
    case QMessageBox::Cancel:
        return TMessageAnswer::Cancel;
    default:
        // Closing a box without a Cancel button answers No to a question.
        return buttons == TMessageButtons::YesNo ? TMessageAnswer::No : TMessageAnswer::Ok;
    }
}

void SetNextMessageAnswer(TMessageAnswer answer) {
    gNextAnswer = answer;
}

const std::string& LastMessageText() {
    return gLastText;
}

} // namespace subvane::forms
