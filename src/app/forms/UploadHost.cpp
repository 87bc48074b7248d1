#include "app/forms/UploadHost.h"

#include "app/VideoAdvice.h"
#include "app/forms/TrayIcon.h"
#include "app/forms/VideoAdviceBalloon.h"

namespace subvane::forms {

void TUploadHost::AnimacjaWysylania(bool on) {
    tray_.SetUploadAnimation(on);
}

void TUploadHost::PoradaWBalonie() {
    ShowVideoAdviceBalloon(tray_, desktop_, AdviceUpldSubs);
}

void TUploadHost::PokazPorade() {
    ShowVideoAdvice(desktop_, AdviceUpldSubs);
}

bool TUploadHost::ZalogujDoWyslania() {
    return true; // without a stored login the uploads go out without one and the service answers why not
}

} // namespace subvane::forms
