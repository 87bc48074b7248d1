#include "app/ServerMessage.h"

#include "service/ApiSubvane.h"
#include "service/ShownMessages.h"
#include "settings/Settings.h"

#include <chrono>

namespace subvane {

int DayNumber(std::time_t moment) {
    std::tm local{};
    ::localtime_r(&moment, &local);
    using namespace std::chrono;
    const sys_days date = year(local.tm_year + 1900) / month(static_cast<unsigned>(local.tm_mon + 1)) /
                          day(static_cast<unsigned>(local.tm_mday));
    return static_cast<int>(date.time_since_epoch().count()) + 25569; // 1970-01-01 is day 25569
}

int DayNumberToday() {
    return DayNumber(std::time(nullptr));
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
