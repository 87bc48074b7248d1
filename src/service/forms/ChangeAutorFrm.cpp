#include "service/forms/ChangeAutorFrm.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace subvane::forms {

TChangeAutorFrm::TChangeAutorFrm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Zmień autora napisów"));
    auto* warning =
        new QLabel(QStringLiteral("Nie tolerujemy cwaniactwa, bezpodstawne przypisanie sobie autorstwa "
                                  "cudzych napisów spowoduje zablokowanie konta."));
    warning->setWordWrap(true);
    warning->setStyleSheet(QStringLiteral("color: #b3261e;"));
    edit_ = new QLineEdit;
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Zmień"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    layout->addWidget(warning);
    layout->addWidget(buttons);
    setMinimumWidth(380);
}

bool TChangeAutorFrm::Zmien(std::string& autor) {
    edit_->setText(QString::fromStdString(autor));
    edit_->selectAll();
    edit_->setFocus();
    if (exec() != QDialog::Accepted)
        return false;
    autor = edit_->text().toStdString();
    return true;
}

} // namespace subvane::forms
