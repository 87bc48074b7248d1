#include "app/VideoAdvice.h"

#include "app/AppSettings.h"
#include "app/ServicePages.h"
#include "settings/Settings.h"

namespace subvane {

std::string StronaPorady(TVideoAdvice porada, const std::string& nick) {
    return ServicePageUrl("porady/",
                          {{"advice", std::to_string(static_cast<int>(porada))}, {"username", nick}});
}

void ShowVideoAdvice(TDesktop& desktop, TVideoAdvice porada) {
    desktop.OpenUrl(StronaPorady(porada, Setting(ustawienia::nick)));
    SetPoradaOtwarta(static_cast<int>(porada), true);
}

} // namespace subvane
