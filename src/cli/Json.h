#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string_view>

namespace subvane::cli {

// `--json`: a command that prints records prints each as one JSON object per line instead, and
// nothing else on standard output. main takes the option off the arguments of the commands whose
// usage line offers it.
bool JsonOutput();
void SetJsonOutput(bool on);

// One record; its keys keep the order they were set in.
using TRecord = nlohmann::ordered_json;

// The record as one line of JSON (UTF-8; bytes of a name that are no UTF-8 become U+FFFD).
void PrintRecord(std::ostream& out, const TRecord& record);

// A value the text output shows as a number: the number, null when the text is empty, and the text
// itself when it is no number (what the service sent is never dropped).
TRecord NumberOrText(std::string_view text);

} // namespace subvane::cli
