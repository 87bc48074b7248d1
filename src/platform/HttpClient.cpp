/*
 * Sends HTTP GET requests and multipart POST forms through libcurl, which is loaded with
 * TSharedLibrary on first use and reached only through CurlLibrary's function pointers. NewHandle
 * points libcurl's data and progress callbacks at a Transfer on the caller's stack. OnData and
 * OnProgress record in it why they stopped a transfer, and Perform turns those flags, or libcurl's
 * own code, into the answer's error text. Network failures do not throw here: a missing library, a
 * handle that cannot be made and transfer problems all come back in THttpAnswer::error.
 */
#include "platform/HttpClient.h"

#include "platform/SharedLibrary.h"

#include <chrono>
#include <curl/curl.h>
#include <memory>

namespace subvane {
namespace {

using Clock = std::chrono::steady_clock;

// libcurl, loaded the first time a request is made (commands that never ask the service start
// without it and its dependencies). Only its types come from its header.
struct CurlLibrary {
    TSharedLibrary library{"libcurl.so.4"};
    CURLcode (*global_init)(long);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_perform)(CURL*);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    const char* (*easy_strerror)(CURLcode);
    void (*easy_cleanup)(CURL*);
    curl_mime* (*mime_init)(CURL*);
    curl_mimepart* (*mime_addpart)(curl_mime*);
    CURLcode (*mime_name)(curl_mimepart*, const char*);
    CURLcode (*mime_data)(curl_mimepart*, const char*, size_t);
    CURLcode (*mime_type)(curl_mimepart*, const char*);
    CURLcode (*mime_encoder)(curl_mimepart*, const char*);
    CURLcode (*mime_filename)(curl_mimepart*, const char*);
    void (*mime_free)(curl_mime*);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);

    CurlLibrary() {
        library.Bind(global_init, "curl_global_init");
        library.Bind(easy_init, "curl_easy_init");
        library.Bind(easy_setopt, "curl_easy_setopt");
        library.Bind(easy_perform, "curl_easy_perform");
        library.Bind(easy_getinfo, "curl_easy_getinfo");
        library.Bind(easy_strerror, "curl_easy_strerror");
        library.Bind(easy_cleanup, "curl_easy_cleanup");
        library.Bind(mime_init, "curl_mime_init");
        library.Bind(mime_addpart, "curl_mime_addpart");
        library.Bind(mime_name, "curl_mime_name");
        library.Bind(mime_data, "curl_mime_data");
        library.Bind(mime_type, "curl_mime_type");
        library.Bind(mime_encoder, "curl_mime_encoder");
        library.Bind(mime_filename, "curl_mime_filename");
        library.Bind(mime_free, "curl_mime_free");
        library.Bind(slist_append, "curl_slist_append");
        library.Bind(slist_free_all, "curl_slist_free_all");
        // curl_global_init runs once, during the static construction in Curl, and only when the
        // library loaded.
        if (library.Loaded())
            global_init(CURL_GLOBAL_DEFAULT);
    }
};

// The library, or null when it cannot be used (`error` then says why).
const CurlLibrary* Curl(std::string& error) {
    // A function-local static is constructed once even with concurrent callers. A failed load
    // stays failed, and every later call reports the same error.
    static const CurlLibrary curl; // loaded once, by whichever thread asks first
    if (!curl.library.Loaded()) {
        error = curl.library.Error() + " (pakiet libcurl4)";
        return nullptr;
    }
    return &curl;
}

struct Transfer {
    std::string body;
    // Copied from THttpLimits by NewHandle. The flags below are set by the callbacks and read by
    // Perform.
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    int readTimeoutMs = 0;
    bool stalled = false;
    int totalTimeoutMs = 0;
    bool overdue = false;
    Clock::time_point started = Clock::now();
    Clock::time_point lastData = Clock::now();
    std::uint64_t lastMoved = 0;
    const THttpProgress* progress = nullptr;
    bool cancelled = false;
};

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t bytes = size * count;
    // Returning fewer bytes than given makes libcurl end the transfer. With 64 MiB allowed and 64
    // MiB minus 10 bytes held, a 20-byte chunk sets tooLarge and none of it is kept.
    if (t->body.size() + bytes > t->maxBytes) {
        t->tooLarge = true;
        return 0; // ends the transfer
    }
    t->body.append(data, bytes);
    return bytes;
}

// Runs about once a second and after every piece of data: enforces the time-outs and reports progress.
int OnProgress(void* user, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto* t = static_cast<Transfer*>(user);
    auto now = Clock::now();
    // Checked first, so a transfer that is both overdue and stalled reports the deadline. Any
    // non-zero return aborts the transfer.
    if (now - t->started > std::chrono::milliseconds(t->totalTimeoutMs)) {
        t->overdue = true;
        return 1;
    }
    auto received = static_cast<std::uint64_t>(downloaded);
    // The sum is compared with lastMoved, so bytes moving either way reset the stall clock. With
    // readTimeoutMs 25000, 25 s without any byte ends the transfer.
    auto moved = received + static_cast<std::uint64_t>(uploaded); // a long upload is not a stall
    if (moved != t->lastMoved) {
        t->lastMoved = moved;
        t->lastData = now;
    } else if (now - t->lastData > std::chrono::milliseconds(t->readTimeoutMs)) {
        t->stalled = true;
        return 1;
    }
    // An empty std::function is skipped; a callback that returns false cancels the transfer.
    if (t->progress && *t->progress && !(*t->progress)(received, static_cast<std::uint64_t>(downloadTotal))) {
        t->cancelled = true;
        return 1;
    }
    return 0;
}

struct CurlDeleter {
    const CurlLibrary* lib;
    void operator()(CURL* c) const { lib->easy_cleanup(c); }
    void operator()(curl_mime* m) const { lib->mime_free(m); }
};

std::unique_ptr<CURL, CurlDeleter> NewHandle(const CurlLibrary& lib, const std::string& url,
                                             const THttpLimits& limits, Transfer& t) {
    std::unique_ptr<CURL, CurlDeleter> curl(lib.easy_init(), CurlDeleter{&lib});
    if (!curl)
        return curl;
    CURL* c = curl.get();
    lib.easy_setopt(c, CURLOPT_URL, url.c_str());
    lib.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its time-outs, which is required when requests run on
    // several threads.
    lib.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    lib.easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeoutMs));
    // libcurl then asks for and undoes gzip and deflate, so OnData and maxBytes count decompressed
    // bytes.
    lib.easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    // Refuses early an answer whose announced size is over the limit. OnData still enforces the
    // limit when no size is announced.
    lib.easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxAnswerBytes));
    lib.easy_setopt(c, CURLOPT_WRITEFUNCTION, OnData);
    lib.easy_setopt(c, CURLOPT_WRITEDATA, &t);
    lib.easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    lib.easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    // The xferinfo callback runs only when progress is switched on.
    lib.easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    // The handle keeps pointers to t, so t must outlive every use of the handle.
    t.maxBytes = limits.maxAnswerBytes;
    t.readTimeoutMs = limits.readTimeoutMs;
    t.totalTimeoutMs = limits.totalTimeoutMs;
    return curl;
}

THttpAnswer Perform(const CurlLibrary& lib, CURL* c, Transfer& t) {
    THttpAnswer answer;
    // Reset here so the time spent building the request does not count against the time-outs.
    t.started = t.lastData = Clock::now();
    CURLcode rc = lib.easy_perform(c);
    // Read even after a failure, so a non-zero status can come with an error.
    lib.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
    // The callbacks' flags are tested first because an abort by a callback also makes rc non-zero,
    // and libcurl's text would not say why. For example, totalTimeoutMs 120000 reads as "120 s".
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
        answer.error = "odpowiedź serwera jest za duża";
    else if (t.stalled)
        answer.error = "serwer przestał odpowiadać";
    else if (t.overdue)
        answer.error =
            "serwer nie przysłał odpowiedzi w ciągu " + std::to_string(t.totalTimeoutMs / 1000) + " s";
    else if (t.cancelled)
        answer.error = "przerwano";
    else if (rc != CURLE_OK)
        answer.error = lib.easy_strerror(rc);
    // The body is handed over only on success; a failed answer never carries a partial body.
    if (answer.error.empty())
        answer.body = std::move(t.body);
    return answer;
}

} // namespace

THttpAnswer HttpPostForm(const std::string& url, const std::vector<THttpFormField>& fields,
                         const THttpLimits& limits, const std::vector<std::string>& headers,
                         const THttpProgress& progress) {
    THttpAnswer failed;
    const CurlLibrary* lib = Curl(failed.error);
    if (!lib)
        return failed;
    Transfer t;
    t.progress = &progress;
    auto curl = NewHandle(*lib, url, limits, t);
    if (!curl)
        return {0, {}, "nie można utworzyć połączenia"};
    std::unique_ptr<curl_mime, CurlDeleter> mime(lib->mime_init(curl.get()), CurlDeleter{lib});
    for (const auto& field : fields) {
        curl_mimepart* part = lib->mime_addpart(mime.get());
        lib->mime_name(part, field.name.c_str());
        lib->mime_data(part, field.value.data(), field.value.size());
        // Text fields get an explicit UTF-8 type and 8bit encoding; file fields carry their own
        // file name and content type.
        if (field.fileName.empty()) {
            lib->mime_type(part, "text/plain; charset=utf-8");
            lib->mime_encoder(part, "8bit");
        } else {
            lib->mime_filename(part, field.fileName.c_str());
            lib->mime_type(part, field.contentType.c_str());
        }
    }
    lib->easy_setopt(curl.get(), CURLOPT_MIMEPOST, mime.get());
    // No "Expect: 100-continue" round trip before the body.
    curl_slist* list = lib->slist_append(nullptr, "Expect:");
    for (const auto& header : headers)
        if (curl_slist* longer = lib->slist_append(list, header.c_str()))
            list = longer;
    lib->easy_setopt(curl.get(), CURLOPT_HTTPHEADER, list);
    THttpAnswer answer = Perform(*lib, curl.get(), t);
    // Freed only after Perform, because the handle reads the list during the transfer.
    lib->slist_free_all(list);
    return answer;
}

THttpAnswer HttpGet(const std::string& url, const THttpLimits& limits, const THttpProgress& progress) {
    THttpAnswer failed;
    const CurlLibrary* lib = Curl(failed.error);
    if (!lib)
        return failed;
    Transfer t;
    t.progress = &progress;
    auto curl = NewHandle(*lib, url, limits, t);
    if (!curl)
        return {0, {}, "nie można utworzyć połączenia"};
    // Only GET follows redirects: at most 5, and only to http or https.
    lib->easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
    lib->easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 5L);
    lib->easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    return Perform(*lib, curl.get(), t);
}

} // namespace subvane
