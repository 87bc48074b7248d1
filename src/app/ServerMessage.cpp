#include "app/ServerMessage.h"

#include "app/AppSettings.h"
#include "service/ApiSubvane.h"
#include "settings/Settings.h"

#include <chrono>

namespace subvane {

int DayNumberToday() {
    using namespace std::chrono;
    auto days = floor<std::chrono::days>(system_clock::now()).time_since_epoch().count();
    return static_cast<int>(days) + 25569; // 1970-01-01 is day 25569
}

bool ShouldShowServerMessage(const std::string& address, int requiredRuns, int requiredDays,
                             bool updateOffered, int today) {
    if (!IsMessageAddress(address) || updateOffered || MsgShown(address, false))
        return false;
    int firstStart = Setting(ustawienia::PierwszeUruchomienie);
    if (firstStart == 0) // not written yet: the first start is today
        firstStart = today;
    return firstStart < today - requiredDays && Setting(ustawienia::uruchomien) > requiredRuns;
}

} // namespace subvane
