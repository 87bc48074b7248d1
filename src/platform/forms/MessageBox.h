#pragma once

#include <functional>
#include <string>

class QWidget;

namespace subvane::forms {

enum class TMessageKind { Warning, Error, Confirmation, Information };
enum class TMessageButtons { Ok, YesNo, YesNoCancel, OkCancel };
enum class TMessageAnswer { Ok, Yes, No, Cancel };

// A modal message box titled "Subvane", kept in front of other windows (messages caused by background
// work must not hide behind them). The text is plain text, whatever it quotes.
TMessageAnswer ShowMessage(TMessageKind kind, const std::string& text, TMessageButtons buttons,
                           QWidget* parent = nullptr);

// For tests. Each answer given here answers one message, in order, without showing it; its text is
// kept (LastMessageText).
void SetNextMessageAnswer(TMessageAnswer answer);
const std::string& LastMessageText();
// Once set, a message that no answer was given for is not shown either: `unexpected` is told its text
// and the message is answered as a closed box answers (No to a question, else OK or Cancel).
void SetUnexpectedMessageHandler(std::function<void(const std::string& text)> unexpected);
// Forgets the answers not used and the last text.
void ResetMessageAnswers();

} // namespace subvane::forms
