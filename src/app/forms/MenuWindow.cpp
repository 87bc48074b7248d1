#include "app/forms/MenuWindow.h"

#include "app/forms/ProgramIcon.h"
#include "platform/forms/WindowLook.h"

#include <QFrame>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace subvane::forms {

TMenuWindow::TMenuWindow(QMenu& menu)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint), menu_(menu) {
    setWindowTitle(QStringLiteral("Subvane"));
    setWindowIcon(ProgramIcon());
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            auto* line = new QFrame(this);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            layout->addWidget(line);
            continue;
        }
        auto* button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setAutoRaise(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setVisible(action->isVisible());
        layout->addWidget(button);
        if (QMenu* submenu = action->menu())
            connect(submenu, &QMenu::triggered, this, &QWidget::close);
        else
            connect(action, &QAction::triggered, this, &QWidget::close);
    }
}

void TMenuWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    emit menu_.aboutToShow();
    CenterOnScreen(*this);
    raise();
    activateWindow();
}

} // namespace subvane::forms
