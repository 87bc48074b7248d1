#include "Server.h"

#include "MovieSearch.h"
#include "Pages.h"
#include "Reply.h"
#include "Text.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <httplib.h>
#include <iostream>
#include <stdexcept>
#include <thread>

namespace subvane::devserver {

namespace {

constexpr const char* kApiPath = "/api/api-subvane3.php";
constexpr const char* kXml = "text/xml; charset=UTF-8";
// Requests answered at the same time.
constexpr std::size_t kWorkerThreads = 32;

std::string RawQuery(const std::string& target) {
    auto question = target.find('?');
    return question == std::string::npos ? std::string() : target.substr(question + 1);
}

// Reads a multipart body part by part, in order (any other body has no parts). False when the body
// breaks a bound or is not a well-formed form.
bool ReadForm(const httplib::Request& request, const httplib::ContentReader& reader, TForm& form) {
    if (!request.is_multipart_form_data())
        return reader([&](const char*, std::size_t) { return true; });
    return reader(
        [&](const httplib::MultipartFormData& header) {
            if (form.Parts().size() >= kMaxFormParts)
                return false;
            form.Parts().push_back({header.name, header.filename, header.content_type, {}});
            return true;
        },
        [&](const char* data, std::size_t length) {
            if (form.Parts().empty())
                return false;
            form.Parts().back().content.append(data, length);
            return true;
        });
}

TReply ErrorPage(int status, const std::string& what) {
    return {status, "text/html; charset=UTF-8",
            "<!DOCTYPE html>\n<html><body><h1>" + std::to_string(status) + "</h1><p>" + HtmlEscape(what) +
                "</p></body></html>\n",
            "", false};
}

} // namespace

struct TDevServer::Impl {
    const TCatalogue& catalogue;
    TState& state;
    TRequestLog& log;
    TOptions options;
    TFaultPlan faults;
    httplib::Server http;
    std::atomic<bool> ended{false};     // Run has returned
    std::atomic<bool> stopAsked{false}; // Stop was called
    std::string baseUrl;
    std::atomic<int> apiInFlight{0};

    Impl(const TCatalogue& c, TState& s, TRequestLog& l, const TOptions& o)
        : catalogue(c), state(s), log(l), options(o), faults(o.faults) {}

    void Finish(const httplib::Request& request, httplib::Response& response, TReply reply,
                const TForm* form = nullptr, int concurrent = 0) {
        log.Write({request.method, request.path, RawQuery(request.target), form, reply.status, reply.fault,
                   concurrent});
        faults.Send(std::move(reply), response);
    }

    // Runs `answer`; a failure of the devserver itself becomes an HTTP 500 that the log shows too.
    template <typename Answer> TReply Guarded(Answer answer) {
        try {
            return answer();
        } catch (const std::exception& e) {
            std::cerr << "subvane-devserver: " << e.what() << std::endl;
            TReply reply = ErrorPage(500, e.what());
            reply.fault = "devserver error";
            return reply;
        }
    }

    void Api(const httplib::Request& request, httplib::Response& response,
             const httplib::ContentReader& reader) {
        // How many clients talk to the API at once, for the log (a delayed answer is still being given).
        const int concurrent = ++apiInFlight;
        struct TLeave {
            std::atomic<int>& count;
            ~TLeave() { --count; }
        } leave{apiInFlight};
        TForm form;
        bool wellFormed = ReadForm(request, reader, form);
        if (!wellFormed && response.status == 413)
            return Finish(request, response, ErrorPage(413, "Zapytanie jest za duże"), &form, concurrent);
        const TApiFault fault = faults.NextApiRequest(form);
        if (fault.fails)
            return Finish(request, response, TFaultPlan::FailedAnswer(fault.failKind), &form, concurrent);
        // Like the service's script, which sees no fields in a body that is not a well-formed form, a
        // broken form is answered as a request without a mode; the log shows what could be read.
        TApiContext context{catalogue, state, baseUrl, options.newestVersion, fault.withheld};
        TReply reply = Guarded([&] {
            return TReply{200, kXml, ApiAnswer(wellFormed ? form : TForm(), context)};
        });
        if (reply.fault.empty()) {
            reply.fault = fault.name;
            reply.delayMs = fault.delayMs;
            reply.gzip = fault.gzip;
        }
        Finish(request, response, std::move(reply), &form, concurrent);
    }

    void Routes() {
        // A search window fetches the covers of its matches all at once.
        http.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
        http.set_payload_max_length(kMaxRequestBytes);
        http.Post(kApiPath, [this](const httplib::Request& request, httplib::Response& response,
                                   const httplib::ContentReader& reader) { Api(request, response, reader); });
        http.Get("/api/api-movie-search.php",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     Finish(request, response, Guarded([&] {
                                return TReply{200, kXml,
                                              MovieSearchAnswer(ParseQuery(RawQuery(request.target)),
                                                                catalogue, baseUrl)};
                            }));
                 });
        http.Get(std::string(kThumbPath) + "([^/]+)\\.jpg",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     const TMovie* movie = catalogue.Movie(request.matches[1]);
                     Finish(request, response,
                            movie && !movie->cover.empty() ? Guarded([&] {
                                return TReply{200, "image/jpeg", CoverThumbnail(movie->cover)};
                            })
                                                           : NotFound(request.path));
                 });
        http.Get(std::string(kCoverPath) + "([^/]+)\\.jpg",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     const TMovie* movie = catalogue.Movie(request.matches[1]);
                     Finish(request, response,
                            movie && !movie->cover.empty() ? TReply{200, "image/jpeg", movie->cover}
                                                           : NotFound(request.path));
                 });
        http.Get(
            "/install-bonus/get.php", [this](const httplib::Request& request, httplib::Response& response) {
                Finish(request, response, GameFile(ParseQuery(RawQuery(request.target)), options.faults));
            });
        http.Get("/index.php|/porady(/.*)?",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     std::string query = RawQuery(request.target);
                     Finish(request, response, WebPage(request.path, query, ParseQuery(query)));
                 });
        http.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            Finish(request, response, NotFound(request.path));
        });
        http.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
            Finish(request, response, NotFound(request.path));
        });
    }
};

TDevServer::TDevServer(const TCatalogue& catalogue, TState& state, TRequestLog& log, const TOptions& options)
    : impl_(std::make_unique<Impl>(catalogue, state, log, options)) {
    impl_->Routes();
}

TDevServer::~TDevServer() = default;

int TDevServer::Bind(int port) {
    static constexpr const char* kLoopback = "127.0.0.1";
    int bound = port == 0 ? impl_->http.bind_to_any_port(kLoopback)
                          : (impl_->http.bind_to_port(kLoopback, port) ? port : -1);
    if (bound <= 0)
        throw std::runtime_error("nie można nasłuchiwać na 127.0.0.1:" + std::to_string(port) +
                                 " (port zajęty? --port 0 wybiera wolny)");
    impl_->baseUrl = "http://127.0.0.1:" + std::to_string(bound);
    return bound;
}

void TDevServer::Run() {
    const bool listened = impl_->http.listen_after_bind();
    const int error = errno; // the HTTP library's failed accept, when it gave up listening
    impl_->ended = true;
    if (!listened && !impl_->stopAsked)
        throw std::runtime_error(std::string("przestał przyjmować połączenia (ostatni błąd: ") +
                                 std::strerror(error) + ")");
}

void TDevServer::Stop() {
    impl_->stopAsked = true;
    impl_->faults.Stop();
    // The HTTP library ignores a stop that comes before it listens (a SIGTERM right after the port
    // was printed), and would then listen for good: wait until it listens, or has ended.
    while (!impl_->http.is_running() && !impl_->ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    impl_->http.stop();
}

} // namespace subvane::devserver
