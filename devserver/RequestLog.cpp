/*
 * Turns each request's log entry into one JSON line and appends it to a file or to standard error.
 * Write builds the line without holding the lock and takes the mutex only to number and write it.
 * Form parts are summarised: files by their size and SHA-256, other fields by their value, with
 * password values masked.
 */
#include "RequestLog.h"

#include "Digest.h"
#include "Text.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace subvane::devserver {

namespace {

// Fields that carry a password (in its scrambled form or typed); their values never reach the log.
bool IsSecret(const std::string& name) {
    return name == "user_password" || name == "NewAccountPass";
}

std::string FieldJson(const TFormPart& part) {
    std::string out = "{\"name\":" + JsonString(part.name);
    if (part.IsFile())
        out += ",\"filename\":" + JsonString(part.fileName);
    out += ",\"content_type\":" + JsonString(part.contentType);
    if (part.IsFile())
        out += ",\"size\":" + std::to_string(part.content.size()) + ",\"sha256\":\"" +
               Sha256Hex(part.content) + "\"";
    else
        out +=
            ",\"value\":" + JsonString(IsSecret(part.name) && !part.content.empty() ? "***" : part.content);
    return out + "}";
}

} // namespace

TRequestLog::TRequestLog(const std::filesystem::path& file) {
    if (file.empty()) {
        out_ = stderr;
        return;
    }
    // Opened for appending, so lines from earlier runs stay; the e flag is a glibc extension that
    // asks for close-on-exec.
    out_ = std::fopen(file.c_str(), "ae");
    if (!out_)
        throw std::runtime_error("nie można otworzyć dziennika " + file.string() + ": " +
                                 std::strerror(errno));
    ownsFile_ = true;
}

TRequestLog::~TRequestLog() {
    if (ownsFile_)
        std::fclose(out_);
}

void TRequestLog::Write(const TLogEntry& entry) {
    std::string line = ",\"method\":" + JsonString(entry.method) + ",\"path\":" + JsonString(entry.path) +
                       ",\"query\":" + JsonString(entry.query);
    if (entry.form) {
        line += ",\"fields\":[";
        bool first = true;
        for (const auto& part : entry.form->Parts()) {
            if (!first)
                line += ',';
            first = false;
            line += FieldJson(part);
        }
        line += ']';
    }
    line += ",\"status\":" + std::to_string(entry.status) + ",\"fault\":" + JsonString(entry.fault);
    if (entry.concurrent > 0)
        line += ",\"concurrent\":" + std::to_string(entry.concurrent);
    line += "}\n";
    // Numbering happens under the same lock as the write, so the n values appear in the file in
    // ascending order.
    std::lock_guard lock(mutex_);
    std::string numbered = "{\"n\":" + std::to_string(++count_) + line;
    std::fwrite(numbered.data(), 1, numbered.size(), out_);
    // Flushed after every line so the log can be read while the server still runs.
    std::fflush(out_);
}

} // namespace subvane::devserver
