#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace subvane {

// One part of a multipart form. A part with a file name is sent as a file with `contentType`;
// other parts are text in UTF-8 ("text/plain; charset=utf-8", transfer encoding 8bit).
struct THttpFormField {
    std::string name;
    std::string value;
    std::string fileName;
    std::string contentType;
};

// The longest one exchange may take from start to end, however steadily the bytes come: a server that
// sends a byte now and then never reaches the read time-out.
inline constexpr int kHttpRequestDeadlineMs = 120'000;

struct THttpLimits {
    int connectTimeoutMs = 5000;
    int readTimeoutMs = 25000; // longest wait for the next bytes of an answer
    int totalTimeoutMs = kHttpRequestDeadlineMs;
    std::size_t maxAnswerBytes = 64 * 1024 * 1024;
};

struct THttpAnswer {
    long status = 0;   // HTTP status, 0 when no answer arrived
    std::string body;  // decompressed when the server sent gzip or deflate
    std::string error; // why the exchange failed; empty when an answer arrived
    bool Ok() const { return error.empty() && status == 200; }
};

// Called with bytes received so far and the announced total (0 when unknown); false cancels.
using THttpProgress = std::function<bool(std::uint64_t received, std::uint64_t total)>;

// One exchange each, no retries; no user agent of its own. Answers larger than the limit fail.
// `headers` are added to the request as they stand ("Accept-Charset: UTF-8"). `progress` is also
// called while connecting and sending (at least once a second), so a caller can stop a request at
// any stage; a stopped exchange fails with the error "przerwano".
THttpAnswer HttpPostForm(const std::string& url, const std::vector<THttpFormField>& fields,
                         const THttpLimits& limits = {}, const std::vector<std::string>& headers = {},
                         const THttpProgress& progress = {});
THttpAnswer HttpGet(const std::string& url, const THttpLimits& limits = {},
                    const THttpProgress& progress = {});

} // namespace subvane
