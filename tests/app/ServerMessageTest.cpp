#include "app/ServerMessage.h"

#include "service/ShownMessages.h"
#include "settings/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace subvane {
namespace {

TEST(ServerMessage, ShownOnlyWhenEveryConditionHolds) {
    test::TempDir dir;
    OpenSettingsFiles(dir.path());
    const int today = 46000;
    SetSetting(ustawienia::uruchomien, 5);
    SetSetting(ustawienia::PierwszeUruchomienie, today - 10);
    const std::string address = "http://www.subvane.example/msg/1";
    const struct {
        std::string address;
        int runs, days;
        bool update, shown;
    } cases[] = {
        {address, 4, 9, false, true},
        {address, 5, 9, false, false},        // started 5 times: needs more than 5
        {address, 4, 10, false, false},       // first start 10 days ago: needs more than 10
        {address, 4, 9, true, false},         // an update is offered by the same answer
        {"http://a.pl", 0, 0, false, false},  // 11 characters: no address
        {"http://żółw", 0, 0, false, false},  // 11 characters in 14 bytes: still no address
        {"http://żółwie", 0, 0, false, true}, // 13 characters: an address
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShouldShowServerMessage(c.address, c.runs, c.days, c.update, today), c.shown)
            << c.address << " " << c.runs << " " << c.days << " " << c.update;

    SetMsgShown("HTTP://WWW.SUBVANE.EXAMPLE/MSG/1", true); // the same address in other letters
    EXPECT_FALSE(ShouldShowServerMessage(address, 0, 0, false, today));
}

TEST(ServerMessage, DaysAreCountedInTheLocalDate) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    const std::time_t evening = 1704139200; // 2024-01-01 20:00 UTC
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    EXPECT_EQ(DayNumber(evening), 45292); // 2024-01-01
    ::setenv("TZ", "UTC-14", 1);          // fourteen hours ahead: already 2 January
    ::tzset();
    EXPECT_EQ(DayNumber(evening), 45293);
    ::setenv("TZ", "UTC+12", 1); // twelve hours behind: 08:00 UTC of 1 January is still 31 December
    ::tzset();
    EXPECT_EQ(DayNumber(evening - 12 * 3600), 45291);
    old ? ::setenv("TZ", saved.c_str(), 1) : ::unsetenv("TZ");
    ::tzset();
}

TEST(ServerMessage, MissingFirstStartCountsAsToday) {
    test::TempDir dir;
    OpenSettingsFiles(dir.path());
    SetSetting(ustawienia::uruchomien, 100);
    EXPECT_FALSE(ShouldShowServerMessage("http://www.subvane.example/m", 0, 0, false, 46000));
    EXPECT_TRUE(ShouldShowServerMessage("http://www.subvane.example/m", 0, -1, false, 46000));
}

} // namespace
} // namespace subvane
