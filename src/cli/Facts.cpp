#include "cli/Facts.h"

#include "cli/Output.h"

namespace subvane::cli {

void TFacts::Text(std::string_view name, std::string_view value) {
    lines_.emplace_back(name, value);
    record_[std::string(name)] = std::string(value);
}

void TFacts::Number(std::string_view name, std::string_view value) {
    lines_.emplace_back(name, value);
    record_[std::string(name)] = NumberOrText(value);
}

void TFacts::Bool(std::string_view name, bool value) {
    lines_.emplace_back(name, YesNo(value));
    record_[std::string(name)] = value;
}

void TFacts::Print(std::ostream& out) const {
    if (JsonOutput()) {
        if (!lines_.empty())
            PrintRecord(out, record_);
        return;
    }
    for (const auto& [name, value] : lines_) {
        if (escaped_)
            Line(out, name, value);
        else
            out << name << ": " << value << '\n';
    }
}

} // namespace subvane::cli
