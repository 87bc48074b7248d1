#include "platform/HttpClient.h"

#include <chrono>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace subvane {
namespace {

using Clock = std::chrono::steady_clock;

struct Transfer {
    std::string body;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    int readTimeoutMs = 0;
    bool stalled = false;
    Clock::time_point lastData = Clock::now();
    std::uint64_t lastMoved = 0;
    const THttpProgress* progress = nullptr;
    bool cancelled = false;
};

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t bytes = size * count;
    if (t->body.size() + bytes > t->maxBytes) {
        t->tooLarge = true;
        return 0; // ends the transfer
    }
    t->body.append(data, bytes);
    return bytes;
}

// Runs about once a second and after every piece of data: enforces the read time-out and reports
// progress.
int OnProgress(void* user, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto* t = static_cast<Transfer*>(user);
    auto now = Clock::now();
    auto received = static_cast<std::uint64_t>(downloaded);
    auto moved = received + static_cast<std::uint64_t>(uploaded); // a long upload is not a stall
    if (moved != t->lastMoved) {
        t->lastMoved = moved;
        t->lastData = now;
    } else if (now - t->lastData > std::chrono::milliseconds(t->readTimeoutMs)) {
        t->stalled = true;
        return 1;
    }
    if (t->progress && *t->progress && !(*t->progress)(received, static_cast<std::uint64_t>(downloadTotal))) {
        t->cancelled = true;
        return 1;
    }
    return 0;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};

std::unique_ptr<CURL, CurlDeleter> NewHandle(const std::string& url, const THttpLimits& limits, Transfer& t) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return curl;
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeoutMs));
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxAnswerBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    t.maxBytes = limits.maxAnswerBytes;
    t.readTimeoutMs = limits.readTimeoutMs;
    return curl;
}

THttpAnswer Perform(CURL* c, Transfer& t) {
    THttpAnswer answer;
    t.lastData = Clock::now();
    CURLcode rc = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
        answer.error = "odpowiedź serwera jest za duża";
    else if (t.stalled)
        answer.error = "serwer przestał odpowiadać";
    else if (t.cancelled)
        answer.error = "przerwano";
    else if (rc != CURLE_OK)
        answer.error = curl_easy_strerror(rc);
    if (answer.error.empty())
        answer.body = std::move(t.body);
    return answer;
}

} // namespace

THttpAnswer HttpPostForm(const std::string& url, const std::vector<THttpFormField>& fields,
                         const THttpLimits& limits, const std::vector<std::string>& headers,
                         const THttpProgress& progress) {
    Transfer t;
    t.progress = &progress;
    auto curl = NewHandle(url, limits, t);
    if (!curl)
        return {0, {}, "nie można utworzyć połączenia"};
    std::unique_ptr<curl_mime, CurlDeleter> mime(curl_mime_init(curl.get()));
    for (const auto& field : fields) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_name(part, field.name.c_str());
        curl_mime_data(part, field.value.data(), field.value.size());
        if (field.fileName.empty()) {
            curl_mime_type(part, "text/plain; charset=utf-8");
            curl_mime_encoder(part, "8bit");
        } else {
            curl_mime_filename(part, field.fileName.c_str());
            curl_mime_type(part, field.contentType.c_str());
        }
    }
    curl_easy_setopt(curl.get(), CURLOPT_MIMEPOST, mime.get());
    // No "Expect: 100-continue" round trip before the body.
    curl_slist* list = curl_slist_append(nullptr, "Expect:");
    for (const auto& header : headers)
        if (curl_slist* longer = curl_slist_append(list, header.c_str()))
            list = longer;
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, list);
    THttpAnswer answer = Perform(curl.get(), t);
    curl_slist_free_all(list);
    return answer;
}

THttpAnswer HttpGet(const std::string& url, const THttpLimits& limits, const THttpProgress& progress) {
    Transfer t;
    t.progress = &progress;
    auto curl = NewHandle(url, limits, t);
    if (!curl)
        return {0, {}, "nie można utworzyć połączenia"};
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    return Perform(curl.get(), t);
}

} // namespace subvane
