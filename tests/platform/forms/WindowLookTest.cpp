// Where the windows open: in the middle of the screen's work area, and never larger than it or above it
// (a high scale on a small screen).
#include "platform/forms/WindowLook.h"

#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>

namespace subvane::forms {
namespace {

TEST(WindowLook, AWindowOpensInTheMiddleOfTheWorkAreaAndWithinIt) {
    QWidget probe;
    ASSERT_NE(probe.screen(), nullptr);
    const QRect area = probe.screen()->availableGeometry();
    struct Case {
        const char* name;
        QSize size;
        bool fixed;
        QSize expected;
    } cases[] = {
        {"small", {300, 200}, false, {300, 200}},
        {"taller than the screen", {300, area.height() + 200}, false, {300, area.height()}},
        {"larger both ways", area.size() * 2, false, area.size()},
        {"fixed and taller", {300, area.height() + 200}, true, {300, area.height() + 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        if (c.fixed)
            window.setFixedSize(c.size);
        else
            window.resize(c.size);
        CenterOnScreen(window);
        EXPECT_EQ(window.size(), c.expected);
        EXPECT_GE(window.x(), area.left());
        EXPECT_GE(window.y(), area.top());
        if (window.height() <= area.height()) {
            EXPECT_LE(std::abs(window.geometry().center().y() - area.center().y()), 1);
        }
        EXPECT_LE(std::abs(window.geometry().center().x() - area.center().x()), 1);
    }
}

} // namespace
} // namespace subvane::forms
