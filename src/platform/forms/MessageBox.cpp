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
    QMessageBox box(kIcons[static_cast<int>(kind)], QStringLiteral("Subvane"), QString::fromStdString(text),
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
