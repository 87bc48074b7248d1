#include "app/ServerMessage.h"

#include "app/Settings.h"

#include <chrono>

namespace subvane {

int DayNumberToday() {
    using namespace std::chrono;
    auto days = floor<std::chrono::days>(system_clock::now()).time_since_epoch().count();
    return static_cast<int>(days) + 25569; // 1970-01-01 is day 25569
}

bool ShouldShowServerMessage(const std::string& address, int requiredRuns, int requiredDays,
                             bool updateOffered, int today) {
    if (address.size() <= 12 || updateOffered || MsgShown(address, false))
        return false;
    int firstStart = SettingsInifile().ReadInteger(ustawienia::PierwszeUruchomienie.section,
                                                   ustawienia::PierwszeUruchomienie.key, today);
    return firstStart < today - requiredDays && Setting(ustawienia::uruchomien) > requiredRuns;
}

} // namespace subvane
