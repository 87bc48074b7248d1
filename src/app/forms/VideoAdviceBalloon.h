#pragma once

#include "app/VideoAdvice.h"

namespace subvane::forms {

class TTrayIcon;

// Offers the advice `kind` in a tray balloon (or desktop notification) when it may still be offered;
// a click on that balloon opens the advice page.
void ShowVideoAdviceBalloon(TTrayIcon& tray, TDesktop& desktop, TVideoAdvice kind);

} // namespace subvane::forms
