#pragma once

#include <QIcon>

namespace subvane::forms {

// The queue's state pictures, drawn here: 0 not checked yet, 1 downloaded, 2 not found,
// 3 subtitles already on disk.
QIcon KolejkaStateIcon(int index);

} // namespace subvane::forms
