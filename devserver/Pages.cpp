#include "Pages.h"

namespace subvane::devserver {

namespace {

constexpr const char* kHtml = "text/html; charset=UTF-8";
constexpr const char* kGames[] = {"Odlotowa Farma", "Cradle of Rome"};

std::string Page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"pl\">\n<head><meta charset=\"utf-8\"><title>" + HtmlEscape(title) +
           "</title></head>\n<body>\n" + body + "</body>\n</html>\n";
}

} // namespace

TReply WebPage(const std::string& path, const std::string& rawQuery, const TQueryParams& query) {
    std::string body = "<h1>Subvane</h1>\n<p>Strona <code>" + HtmlEscape(path) +
                       "</code> lokalnego serwera testowego.</p>\n<p>Zapytanie: <code>" +
                       HtmlEscape(rawQuery) +
                       "</code></p>\n<table>\n<tr><th>parametr</th><th>wartość</th></tr>\n";
    for (const auto& [name, value] : query)
        body += "<tr><td>" + HtmlEscape(name) + "</td><td>" + HtmlEscape(value) + "</td></tr>\n";
    body += "</table>\n";
    return {200, kHtml, Page("Subvane: " + path, body)};
}

TReply GameFile(const TQueryParams& query, const TFaults& faults) {
    std::string name = QueryValue(query, "gamename");
    for (const char* game : kGames) {
        if (name != game || faults.gameFault == TGameFault::NotFound)
            continue;
        std::string bytes = "Subvane: plik testowy gry \"" + name + "\" (to nie jest instalator).\n";
        const std::string filler = "0123456789abcdefghijklmnopqrstuvwxyz\n";
        while (bytes.size() < kGameFileBytes)
            bytes += filler;
        bytes.resize(kGameFileBytes);
        TReply reply{200, "application/octet-stream", std::move(bytes)};
        if (faults.gameFault == TGameFault::Drop) {
            reply.drop = true;
            reply.fault = "drop";
        }
        reply.blockDelayMs = faults.gameDelayMs;
        return reply;
    }
    return NotFound("/install-bonus/get.php");
}

TReply NotFound(const std::string& path) {
    return {404, kHtml,
            Page("404", "<h1>404</h1>\n<p>Nie ma strony <code>" + HtmlEscape(path) + "</code>.</p>\n")};
}

} // namespace subvane::devserver
