#pragma once

#include "service/forms/SubtitlesFileSearcherFrm.h"

namespace subvane::forms {

class TTrayIcon;

// The upload window's view of the program: the tray icon, the desktop and the stored login.
class TUploadHost : public TSubtitlesFileSearcherHost {
public:
    TUploadHost(TTrayIcon& tray, TDesktop& desktop) : tray_(tray), desktop_(desktop) {}

    TDesktop& Desktop() override { return desktop_; }
    void AnimacjaWysylania(bool on) override;
    void PoradaWBalonie() override;
    void PokazPorade() override;
    bool ZalogujDoWyslania() override;

private:
    TTrayIcon& tray_;
    TDesktop& desktop_;
};

} // namespace subvane::forms
