#pragma once

#include <QDialog>

class QMenu;

namespace subvane::forms {

// The program's menu as a small window of its own: under Wayland a menu opens only from a window of
// the program that the user just clicked, and a program does not learn where the pointer is, so a
// start without arguments has nothing to hang the menu from without a notification area. One button
// per item (an item with a submenu opens it); the window closes once an item was chosen.
class TMenuWindow : public QDialog {
    Q_OBJECT
public:
    // `aboutToShow` of `menu` is run at each showing, so items made up then (the login) are current.
    explicit TMenuWindow(QMenu& menu);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QMenu& menu_;
};

} // namespace subvane::forms
