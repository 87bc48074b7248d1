#include "app/TestPobierania.h"

#include "service/ApiSubvane.h"

namespace subvane {

bool TestPobieraniaNapisow(std::stop_token stop) {
    try {
        TApiSubvane api;
        api.CancelRequested = [stop] { return stop.stop_requested(); };
        api.getSubtitles(kTestoweNapisyId, 0, "PL");
        return api.Execute() && api.pobrano_napisy;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace subvane
