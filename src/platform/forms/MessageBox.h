#pragma once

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

// For tests: the next message is not shown but answered at once with `answer`; its text is kept.
void SetNextMessageAnswer(TMessageAnswer answer);
const std::string& LastMessageText();

} // namespace subvane::forms
