#include "platform/HttpClient.h"

#include "support/Compress.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <httplib.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace subvane {
namespace {

// A server on a free loopback port for the length of one test.
class LocalServer {
public:
    explicit LocalServer(const std::function<void(httplib::Server&)>& routes) {
        routes(server_);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        if (!test::WaitUntil([this] { return server_.is_running(); }))
            throw std::runtime_error("the test server did not start");
    }
    ~LocalServer() {
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// Accepts one connection on a loopback port and keeps the raw request (the HTTP library's server
// would parse multipart bodies and drop their part headers).
class RawCapture {
public:
    RawCapture() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 1);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~RawCapture() {
        if (thread_.joinable())
            thread_.join();
        ::close(listener_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api"; }
    const std::string& Request() {
        if (thread_.joinable())
            thread_.join();
        return request_;
    }

private:
    void Serve() {
        int client = ::accept(listener_, nullptr, nullptr);
        char buffer[4096];
        std::size_t expected = std::string::npos;
        while (request_.size() < expected) {
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request_.append(buffer, static_cast<std::size_t>(n));
            auto headerEnd = request_.find("\r\n\r\n");
            auto lengthAt = request_.find("Content-Length: ");
            if (headerEnd != std::string::npos && lengthAt != std::string::npos)
                expected = headerEnd + 4 + std::stoul(request_.substr(lengthAt + 16));
        }
        std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\n<ok/>";
        ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(client);
    }

    int listener_ = -1;
    int port_ = 0;
    std::string request_;
    std::thread thread_;
};

TEST(HttpClient, PostsTheFormInOrderWithItsPartHeaders) {
    RawCapture server;
    const std::string archive("7z\0\x01", 4);
    auto answer = HttpPostForm(server.Url(), {{"mode", "31", "", ""},
                                              {"nazwa", "Żółw.avi", "", ""},
                                              {"subtitles", archive, "12.zip", "subtitles/zip"}});
    ASSERT_TRUE(answer.Ok()) << answer.error;
    EXPECT_EQ(answer.body, "<ok/>");
    const std::string& request = server.Request();
    EXPECT_TRUE(request.starts_with("POST /api HTTP/1.1\r\n")) << request;
    EXPECT_EQ(request.find("User-Agent"), std::string::npos) << request;
    EXPECT_NE(request.find("Content-Type: multipart/form-data; boundary="), std::string::npos);
    auto mode = request.find("name=\"mode\"");
    auto nazwa = request.find("name=\"nazwa\"");
    auto file = request.find("name=\"subtitles\"; filename=\"12.zip\"");
    ASSERT_NE(mode, std::string::npos);
    EXPECT_LT(mode, nazwa);
    EXPECT_LT(nazwa, file);
    EXPECT_NE(
        request.find(
            "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\nŻółw.avi"),
        std::string::npos)
        << request;
    EXPECT_NE(request.find("Content-Type: subtitles/zip\r\n\r\n" + archive), std::string::npos);
}

TEST(HttpClient, CompressedAnswersReadTheSame) {
    LocalServer server([](httplib::Server& s) {
        s.Get("/gz", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(test::Compress("<odpowiedź/>", 31), "text/xml");
        });
    });
    auto answer = HttpGet(server.Url("/gz"));
    ASSERT_TRUE(answer.Ok()) << answer.error;
    EXPECT_EQ(answer.body, "<odpowiedź/>");
}

TEST(HttpClient, FailuresAreReportedNotReturnedAsAnswers) {
    LocalServer server([](httplib::Server& s) {
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(2000, 'x'), "text/plain");
        });
        s.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            res.set_content("late", "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    });
    THttpLimits small;
    small.maxAnswerBytes = 1000;
    EXPECT_FALSE(HttpGet(server.Url("/big"), small).error.empty());
    THttpLimits impatient;
    impatient.readTimeoutMs = 500;
    auto slow = HttpGet(server.Url("/slow"), impatient);
    EXPECT_FALSE(slow.error.empty());
    EXPECT_TRUE(slow.body.empty());
    auto missing = HttpGet(server.Url("/missing"));
    EXPECT_EQ(missing.status, 500);
    EXPECT_FALSE(missing.Ok());
    EXPECT_FALSE(HttpGet("http://127.0.0.1:1/none").error.empty()); // nobody listens there
    EXPECT_FALSE(HttpGet("file:///etc/passwd").error.empty());
}

TEST(HttpClient, AnAnswerThatDripsIsCutAtTheDeadline) {
    // A byte every 100 ms never lets the read time-out pass; this server stops after 15 s, the
    // exchange must end long before.
    std::atomic<bool> done{false};
    LocalServer server([&](httplib::Server& s) {
        s.Get("/drip", [&](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [&](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= 150 || done) {
                    sink.done();
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return sink.write("x", 1);
            });
        });
    });
    EXPECT_EQ(THttpLimits().totalTimeoutMs, 120'000);
    THttpLimits limits;
    limits.totalTimeoutMs = 1000;
    const auto answer = HttpGet(server.Url("/drip"), limits);
    EXPECT_EQ(answer.error, "serwer nie przysłał odpowiedzi w ciągu 1 s");
    EXPECT_TRUE(answer.body.empty());
    done = true;
}

TEST(HttpClient, APostStopsWhenItsCallerAsksWhileTheServerIsSilent) {
    std::mutex mutex;
    std::condition_variable changed;
    bool received = false, released = false;
    LocalServer server([&](httplib::Server& s) {
        s.Post("/silent", [&](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            received = true;
            changed.notify_all();
            changed.wait_for(lock, std::chrono::seconds(60), [&] { return released; });
            res.set_content("late", "text/plain");
        });
    });
    THttpLimits patient;
    patient.readTimeoutMs = 120000; // only the caller's stop can end this exchange in time
    auto answer = HttpPostForm(server.Url("/silent"), {{"mode", "1", "", ""}}, patient, {},
                               [&](std::uint64_t, std::uint64_t) {
                                   std::lock_guard lock(mutex);
                                   return !received;
                               });
    EXPECT_EQ(answer.error, "przerwano");
    EXPECT_TRUE(answer.body.empty());
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
}

} // namespace
} // namespace subvane
