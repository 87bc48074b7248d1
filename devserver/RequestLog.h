#pragma once

#include "Form.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

namespace subvane::devserver {

// What one line of the request log says about a request and its answer.
struct TLogEntry {
    std::string method;
    std::string path;
    std::string query; // as sent, still percent-encoded
    const TForm* form = nullptr;
    int status = 0;
    std::string fault;
    int concurrent = 0; // API requests being answered when this one arrived, itself included (0: not told)
};

// One JSON object per line for every request, written and flushed when its answer is decided:
// {"n":1,"method":"POST","path":"/api/api-subvane3.php","query":"",
//  "fields":[{"name":"mode","content_type":"text/plain; charset=utf-8","value":"16"},
//            {"name":"subtitles","filename":"x.zip","content_type":"subtitles/zip","size":12,"sha256":"..."}],
//  "status":200,"fault":"","concurrent":1}
// "fields" appears for form posts only, "concurrent" for API requests. Password fields show "***" instead of
// their value.
class TRequestLog {
public:
    // Appends to `file`; empty means standard error. Throws std::runtime_error when it cannot.
    explicit TRequestLog(const std::filesystem::path& file);
    ~TRequestLog();
    TRequestLog(const TRequestLog&) = delete;
    TRequestLog& operator=(const TRequestLog&) = delete;

    void Write(const TLogEntry& entry);

private:
    std::mutex mutex_;
    std::FILE* out_ = nullptr;
    bool ownsFile_ = false;
    long long count_ = 0;
};

} // namespace subvane::devserver
