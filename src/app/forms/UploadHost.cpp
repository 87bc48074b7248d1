#include "app/forms/UploadHost.h"

#include "app/forms/TrayIcon.h"

namespace subvane::forms {

void TUploadHost::AnimacjaWysylania(bool on) {
    tray_.SetUploadAnimation(on);
}

bool TUploadHost::ZalogujDoWyslania() {
    return true; // without a stored login the uploads go out without one and the service answers why not
}

} // namespace subvane::forms
