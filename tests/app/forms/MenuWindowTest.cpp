#include "app/forms/MenuWindow.h"

#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace subvane::forms {
namespace {

QToolButton* Button(const TMenuWindow& window, const QString& text) {
    for (auto* button : window.findChildren<QToolButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// The menu in a window of its own (Wayland without a notification area): its items, made up as the
// menu would make them, and the window gone once one was chosen.
TEST(MenuWindow, OffersTheMenusItemsAndClosesOnceOneIsChosen) {
    QMenu menu;
    int opened = 0;
    QAction* login = menu.addAction(QStringLiteral("?"));
    QObject::connect(&menu, &QMenu::aboutToShow, &menu,
                     [login] { login->setText(QStringLiteral("Zaloguj")); });
    menu.addAction(QStringLiteral("Opcje"), &menu, [&] { ++opened; });
    menu.addSeparator();
    QMenu* info = menu.addMenu(QStringLiteral("Info"));
    info->addAction(QStringLiteral("O Programie"), &menu, [&] { opened += 10; });

    TMenuWindow window(menu);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Subvane"));
    EXPECT_TRUE(Button(window, QStringLiteral("Zaloguj"))); // made up at the showing
    ASSERT_TRUE(Button(window, QStringLiteral("Info")));
    EXPECT_EQ(Button(window, QStringLiteral("Info"))->defaultAction()->menu(), info); // opened by a click

    QTest::mouseClick(Button(window, QStringLiteral("Opcje")), Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(window.isVisible());

    window.show();
    info->actions().front()->trigger(); // chosen in the submenu
    EXPECT_EQ(opened, 11);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace subvane::forms
