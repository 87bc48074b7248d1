#pragma once

class QApplication;

namespace subvane::forms {

// Under Wayland a tiling compositor (sway and the like) floats only a window of a fixed size or one
// with a parent; any other it tiles, cutting it to a share of the screen below the size its controls
// need. There every window the program shows without a parent (its own, and Qt's file dialogs and
// message boxes) keeps the size it opens with, never below its minimum. Elsewhere nothing changes.
void KeepWindowsFloating(QApplication& app);

} // namespace subvane::forms
