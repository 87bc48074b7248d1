#pragma once

// A stand-in of the service's API script on a free loopback port for the length of one test: it keeps
// every request's form parts in the order they came and answers as the test says.
#include "service/ApiSubvane.h"
#include "settings/Settings.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <httplib.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace subvane::test {

struct CapturedPart {
    std::string name;
    std::string filename;
    std::string contentType;
    std::string content;
};

struct CapturedRequest {
    std::string path;
    httplib::Headers headers;
    std::vector<CapturedPart> parts;

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& p : parts)
            names.push_back(p.name);
        return names;
    }
    // The content of the first part named `name`, or "<none>".
    std::string Value(const std::string& name) const {
        for (const auto& p : parts)
            if (p.name == name)
                return p.content;
        return "<none>";
    }
};

// A content type the server library does not compress on its own, so a test decides about gzip.
inline constexpr const char* kPlainAnswerType = "application/octet-stream";

class ApiTestServer {
public:
    // `reply` is called with the request and its number (0 for the first).
    using Reply = std::function<void(const CapturedRequest&, int number, httplib::Response&)>;

    explicit ApiTestServer(Reply reply) : reply_(std::move(reply)) {
        server_.Post(kApiScriptPath, [this](const httplib::Request& req, httplib::Response& res,
                                            const httplib::ContentReader& reader) {
            CapturedRequest request{req.path, req.headers, {}};
            if (req.is_multipart_form_data()) {
                reader(
                    [&](const httplib::MultipartFormData& part) {
                        request.parts.push_back({part.name, part.filename, part.content_type, {}});
                        return true;
                    },
                    [&](const char* data, std::size_t size) {
                        request.parts.back().content.append(data, size);
                        return true;
                    });
            }
            int number;
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(request);
                number = static_cast<int>(requests_.size()) - 1;
            }
            reply_(request, number, res);
        });
        // Anything else asked of this server (an entity's address, say) is noted too.
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            requests_.push_back({req.path, req.headers, {}});
            res.status = 404;
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        if (!WaitUntil([this] { return server_.is_running(); }))
            throw std::runtime_error("the test server did not start");
    }
    ~ApiTestServer() {
        server_.stop();
        thread_.join();
    }
    ApiTestServer(const ApiTestServer&) = delete;
    ApiTestServer& operator=(const ApiTestServer&) = delete;

    // The value for setting adres_api.
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

    std::vector<CapturedRequest> Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    Reply reply_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<CapturedRequest> requests_;
};

// Answers every request with the same document.
inline ApiTestServer::Reply Answer(std::string xml) {
    return [xml = std::move(xml)](const CapturedRequest&, int, httplib::Response& res) {
        res.set_content(xml, kPlainAnswerType);
    };
}

// A client whose time-outs a test may shorten.
class TestApiClient : public TApiSubvane {
public:
    explicit TestApiClient(const THttpLimits& limits = {}) : TApiSubvane(limits) {}
};

// Settings in a folder of the test's own; UseServer points adres_api at a test server.
class ApiTest : public ::testing::Test {
protected:
    void SetUp() override { OpenSettingsFiles(settings.path()); }
    void UseServer(const ApiTestServer& server) { SetSetting(ustawienia::adres_api, server.Address()); }
    TempDir settings;
};

} // namespace subvane::test
