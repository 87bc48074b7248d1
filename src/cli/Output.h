#pragma once

#include "service/ApiSubvane.h"

#include <ostream>
#include <string>
#include <string_view>

namespace subvane::cli {

// "name: value", or "name:" for an empty value. The value is text from outside: one line, always.
void Line(std::ostream& out, std::string_view name, std::string_view value);
std::string_view YesNo(bool value);
// A message of the program (CR LF line ends) as a terminal wants it (LF); a path or other outside text
// in it cannot break a line.
std::string Plain(std::string_view text);

// Why a request got no usable answer (Execute returned false): the service could not be reached,
// answered with an error, or sent something that is no answer. It quotes the service: print it
// through Plain.
std::string NoAnswerMessage(const TApiSubvane& api);

} // namespace subvane::cli
