#include "app/forms/VideoAdviceBalloon.h"

#include "app/forms/TrayIcon.h"

namespace subvane::forms {

void ShowVideoAdviceBalloon(TTrayIcon& tray, TDesktop& desktop, TVideoAdvice kind) {
    const auto offer = OfferVideoAdvice(kind);
    if (!offer)
        return;
    const TVideoAdvice LastVideoAdvice = kind;
    tray.ShowMessage(QString::fromStdString(offer->title), QString::fromStdString(offer->text),
                     offer->timeoutMs,
                     [&desktop, LastVideoAdvice] { ShowVideoAdvice(desktop, LastVideoAdvice); });
}

} // namespace subvane::forms
