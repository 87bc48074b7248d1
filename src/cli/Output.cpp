#include "cli/Output.h"

#include "cli/Printable.h"
#include "settings/Settings.h"

namespace subvane::cli {

void Line(std::ostream& out, std::string_view name, std::string_view value) {
    out << name << ':';
    if (!value.empty())
        out << ' ' << Printable(value);
    out << '\n';
}

std::string_view YesNo(bool value) {
    return value ? "true" : "false";
}

std::string Plain(std::string_view text) {
    std::string plain;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find("\r\n", start);
        plain += Printable(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return plain;
        plain += '\n';
        start = end + 2;
    }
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
