#pragma once

#include "cli/Json.h"

#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace subvane::cli {

// The facts of one record as "name: value" lines, or with --json as one object whose keys are the
// names. Values that are numbers or switches on the terminal are numbers and Booleans in JSON.
class TFacts {
public:
    // `escaped`: values reach the terminal through Printable (text from outside stays on its line).
    explicit TFacts(bool escaped = true) : escaped_(escaped) {}

    void Text(std::string_view name, std::string_view value);
    // A number as the terminal shows it (null in JSON when empty, the text when it is no number).
    void Number(std::string_view name, std::string_view value);
    void Number(std::string_view name, long long value) { Number(name, std::to_string(value)); }
    void Bool(std::string_view name, bool value);

    void Print(std::ostream& out) const;

private:
    bool escaped_;
    std::vector<std::pair<std::string, std::string>> lines_;
    TRecord record_ = TRecord::object();
};

} // namespace subvane::cli
