#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace subvane::forms {

// Text from outside the program (a file or folder name, the service's words, a skin's details) is shown
// as it stands. Left to guess, a label or a hint takes text with a tag in it for markup: it renders the
// tag, offers its links and loads whatever picture it names (a file, a device) without a click.

// A label that shows every text it is given as plain text.
QLabel* PlainLabel(QWidget* parent);

// A hint (tool tip) that shows `text` as it stands, line breaks kept. Qt guesses the format of every
// hint, so the text goes in escaped, inside markup that says just that.
QString PlainHint(const QString& text);

} // namespace subvane::forms
