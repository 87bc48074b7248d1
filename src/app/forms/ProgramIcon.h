#pragma once

#include <QIcon>

namespace subvane::forms {

// The program's icon, drawn here: a speech bubble with two lines of subtitle text.
QIcon ProgramIcon();

} // namespace subvane::forms
