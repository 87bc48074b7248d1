#pragma once

#include <QIcon>
#include <QPixmap>

namespace subvane::forms {

// The queue's state pictures, drawn here: 0 not checked yet, 1 downloaded, 2 not found,
// 3 subtitles already on disk.
QIcon KolejkaStateIcon(int index);

// The integration check's row pictures: 0 the menu entry is offered, 1 it is missing, 2 no program
// opens the extension.
QIcon MenuStateIcon(int index);

// The integration check's large picture, `size` pixels square: all is well, or the entry is missing.
QPixmap MenuCheckPicture(bool ok, int size, qreal devicePixelRatio);

// An "i" for an information block, `size` pixels square.
QPixmap InfoPicture(int size, qreal devicePixelRatio);

} // namespace subvane::forms
