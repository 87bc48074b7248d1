#pragma once

#include <ctime>
#include <string>

namespace subvane {

// The local date of a moment as a day number: whole days since 30 December 1899, the form the start
// counters keep.
int DayNumber(std::time_t moment);
// Today's local date as a day number.
int DayNumberToday();

// Whether the message the service attached to an answer is shown after a download: it has an
// address (longer than 12 characters), the answer offers no update, the user has not seen it or
// turned it off, the program was first started more than `requiredDays` days ago and has been
// started more than `requiredRuns` times.
bool ShouldShowServerMessage(const std::string& address, int requiredRuns, int requiredDays,
                             bool updateOffered, int today = DayNumberToday());

} // namespace subvane
