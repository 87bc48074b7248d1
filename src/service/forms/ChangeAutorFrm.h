#pragma once

#include <QDialog>

#include <string>

class QLineEdit;

namespace subvane::forms {

// "Zmień autora napisów": the author of subtitles about to be sent, with a warning against claiming
// someone else's work.
class TChangeAutorFrm : public QDialog {
    Q_OBJECT
public:
    explicit TChangeAutorFrm(QWidget* parent = nullptr);

    // Shows the dialog modally with `autor` to edit; true and the edited text on "Zmień".
    bool Zmien(std::string& autor);
    QLineEdit* Edit1() const { return edit_; }

private:
    QLineEdit* edit_;
};

} // namespace subvane::forms
