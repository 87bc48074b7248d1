/*
 * Formats the status line texts, with sizes in KB rounded by RoundedKB.
 */
#include "gamedownloader/StatusTexts.h"

namespace subvane::gamedownloader {

std::int64_t RoundedKB(std::int64_t bytes) {
    std::int64_t whole = bytes / 1024;
    std::int64_t rest = bytes % 1024;
    // For example, 1537 bytes give whole 1 and rest 513, so 2 KB; 1535 bytes stay at 1 KB.
    if (rest > 512 || (rest == 512 && whole % 2 == 1))
        ++whole;
    return whole;
}

std::string ProgressText(std::int64_t received, std::int64_t size) {
    std::string text = "Trwa pobieranie - pobrano " + std::to_string(RoundedKB(received)) + " KB";
    if (size > 0)
        text += " z " + std::to_string(RoundedKB(size)) + " KB";
    return text;
}

std::string FailureText(const std::string& why) {
    return "Nie udało się pobrać gry: " + why;
}

} // namespace subvane::gamedownloader
