#pragma once

#include <QColor>

class QWidget;

namespace subvane::forms {

// Small things the windows do alike.

// Places the window in the middle of its screen's work area (a tray program's windows would
// otherwise open wherever the window manager likes, or at 0,0 without one). A window larger than the
// work area is made to fit it where its layout lets it shrink; its top left corner stays on it.
// Under Wayland a window cannot place itself: the compositor does.
void CenterOnScreen(QWidget& window);
// The widget's font made bold and `scale` times its size.
void Bold(QWidget& widget, double scale = 1.0);
// A white background for the whole window.
void WhiteBackground(QWidget& window);
// The colour of the program's links (TLinkLabel).
QColor LinkColor();

} // namespace subvane::forms
