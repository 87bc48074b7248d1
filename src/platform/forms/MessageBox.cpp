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
    QMessageBox box(kIcons[static_cast<int>(kind)], QStringLiteral("Subvane"), shown,
                    buttons == TMessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    parent);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    int result = box.exec();
    if (buttons == TMessageButtons::Ok)
        return TMessageAnswer::Ok;
    return result == QMessageBox::Yes ? TMessageAnswer::Yes : TMessageAnswer::No;
}

void SetNextMessageAnswer(TMessageAnswer answer) {
    gNextAnswer = answer;
}

const std::string& LastMessageText() {
    return gLastText;
}

} // namespace subvane::forms
