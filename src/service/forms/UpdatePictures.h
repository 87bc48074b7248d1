#pragma once

#include <QIcon>
#include <QPixmap>

namespace subvane::forms {

// The update window's pictures, drawn here.

// The window's background: a light page, its top `headerHeight` pixels a blue header behind the
// versions with the update sign at its right end.
QPixmap UpdateBackground(int width, int height, int headerHeight);
// Two arrows chasing each other in a green disc: "check for a newer version".
QIcon UpdateIcon();

} // namespace subvane::forms
