#pragma once

#include <QIcon>

namespace subvane::gamedownloader::forms {

// The program's icon, drawn here as resources/SubvaneGameDownloader.svg is: a game pad with a
// download badge.
QIcon GameIcon();

} // namespace subvane::gamedownloader::forms
