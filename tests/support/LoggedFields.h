#pragma once

#include "devserver/Json.h"

#include <map>
#include <string>

namespace subvane::test {

// The text fields of one line of the devserver's request log, by name (the first of a repeated name).
inline std::map<std::string, std::string> LoggedFields(const std::string& logLine) {
    std::map<std::string, std::string> fields;
    const TJson line = TJson::Parse(logLine);
    for (const TJson& field : line["fields"].items)
        fields.emplace(field["name"].text, field["value"].text);
    return fields;
}

} // namespace subvane::test
