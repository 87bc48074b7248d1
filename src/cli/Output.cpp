#include "cli/Output.h"

#include "settings/Settings.h"

namespace subvane::cli {

void Line(std::ostream& out, std::string_view name, std::string_view value) {
    out << name << ':';
    if (!value.empty())
        out << ' ' << value;
    out << '\n';
}

std::string_view YesNo(bool value) {
    return value ? "true" : "false";
}

std::string Plain(std::string text) {
    std::erase(text, '\r');
    return text;
}

std::string NoAnswerMessage(const TApiSubvane& api) {
    if (!api.LastAttemptError.empty())
        return "nie można połączyć się z serwisem " + Setting(ustawienia::adres_api) + " (" +
               api.LastAttemptError + "); sprawdź połączenie i ustawienie serwer/adres_api";
    if (!api.ResponseError.empty())
        return "serwis odpowiedział błędem: " + api.ResponseError;
    return "odpowiedź serwisu jest niepoprawna";
}

} // namespace subvane::cli
