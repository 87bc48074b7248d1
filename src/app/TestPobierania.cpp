#include "app/TestPobierania.h"

#include "service/ApiSubvane.h"

namespace subvane {

bool TestPobieraniaNapisow() {
    try {
        TApiSubvane api;
        api.getSubtitles(kTestoweNapisyId, 0, "PL");
        return api.Execute() && api.pobrano_napisy;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace subvane
