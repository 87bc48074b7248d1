#pragma once

class QWidget;

namespace subvane::forms {

// Makes a frameless tool window a notification window under X11: shown whichever of the program's
// windows is active (KWin hides a utility window of a program that has none active), kept above others,
// placed where it asks to be and out of the task bar and the pager. A window manager that does not know
// the type takes it as a utility window. Elsewhere it does nothing: Wayland has no window types. Call it
// before each showing (the type is read when the window is mapped).
void MarkAsNotification(QWidget& window);

} // namespace subvane::forms
