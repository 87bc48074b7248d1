#include "platform/forms/MessageBox.h"

#include <QMessageBox>

#include <deque>

namespace subvane::forms {
namespace {

std::deque<TMessageAnswer> gAnswers;
std::function<void(const std::string&)> gUnexpected;
std::string gLastText;

// What closing the box without choosing answers.
TMessageAnswer ClosedAnswer(TMessageButtons buttons) {
    switch (buttons) {
    case TMessageButtons::YesNo:
        return TMessageAnswer::No;
    case TMessageButtons::YesNoCancel:
    case TMessageButtons::OkCancel:
        return TMessageAnswer::Cancel;
    case TMessageButtons::Ok:
        break;
    }
    return TMessageAnswer::Ok;
}

} // namespace

TMessageAnswer ShowMessage(TMessageKind kind, const std::string& text, TMessageButtons buttons,
                           QWidget* parent) {
    gLastText = text;
    if (!gAnswers.empty()) {
        TMessageAnswer answer = gAnswers.front();
        gAnswers.pop_front();
        return answer;
    }
    if (gUnexpected) {
        gUnexpected(text);
        return ClosedAnswer(buttons);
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
    case QMessageBox::Ok:
        return TMessageAnswer::Ok;
    default:
        return ClosedAnswer(buttons);
    }
}

void SetNextMessageAnswer(TMessageAnswer answer) {
    gAnswers.push_back(answer);
}

const std::string& LastMessageText() {
    return gLastText;
}

void SetUnexpectedMessageHandler(std::function<void(const std::string& text)> unexpected) {
    gUnexpected = std::move(unexpected);
}

void ResetMessageAnswers() {
    gAnswers.clear();
    gLastText.clear();
}

} // namespace subvane::forms
