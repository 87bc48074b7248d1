// TApiSubvane: the exchange itself. Attempts, time-outs, compressed and oversized answers.
#include "ApiTestServer.h"
#include "support/Compress.h"

#include <gtest/gtest.h>

#include <atomic>

namespace subvane {
namespace {

using test::ApiTest;
using test::ApiTestServer;
using test::CapturedRequest;

// A good answer: one user_info record with the nick "Kasia".
const std::string kUserAnswer = "<result><user_info><status>success</status><konto><nick>Kasia</nick>"
                                "</konto></user_info></result>";

// Ways an attempt fails.
enum class Fault { Status500, Status503, CutShort, TooSlow };

// Shapes `res` into one kind of failed attempt; the handler decides which attempt gets which.
void Fail(Fault fault, httplib::Response& res) {
    switch (fault) {
    case Fault::Status500:
        res.status = 500;
        break;
    case Fault::Status503:
        res.status = 503;
        res.set_content(kUserAnswer, test::kPlainAnswerType); // an answer, but not a good one
        break;
    case Fault::CutShort:
        // 1000 bytes announced, 10 sent, then the connection closes.
        res.set_content_provider(1000, test::kPlainAnswerType,
                                 [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                     sink.write("<result><u", 10);
                                     return false;
                                 });
        break;
    case Fault::TooSlow:
        // 2500 ms is well past the 300 ms read time-out of Impatient, so the client gives up
        // first.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        res.set_content(kUserAnswer, test::kPlainAnswerType);
        break;
    }
}

// A read time-out short enough for a test.
THttpLimits Impatient() {
    THttpLimits limits;
    limits.readTimeoutMs = 300;
    return limits;
}

using ApiExchange = ApiTest;

TEST_F(ApiExchange, FourFailedAttemptsThenAGoodAnswerIsTheAnswer) {
    const Fault faults[] = {Fault::Status500, Fault::CutShort, Fault::TooSlow, Fault::Status503};
    // `number` counts requests from 0, so requests 0 to 3 get the four faults in order and request
    // 4, the fifth, gets the good answer.
    ApiTestServer server([&](const CapturedRequest&, int number, httplib::Response& res) {
        if (number < 4)
            Fail(faults[number], res);
        else
            res.set_content(kUserAnswer, test::kPlainAnswerType);
    });
    UseServer(server);
    test::TestApiClient api(Impatient());
    api.SetmodeGetUserInfo(true);
    ASSERT_TRUE(api.Execute());
    ASSERT_TRUE(api.UserInfo);
    EXPECT_EQ(api.UserInfo->nick, "Kasia");
    const auto requests = server.Requests();
    // Four failures plus the one good answer.
    ASSERT_EQ(requests.size(), 5u);
    // The same request each time.
    for (const auto& r : requests)
        EXPECT_EQ(r.Names(), requests.front().Names());
}

TEST_F(ApiExchange, FiveFailedAttemptsAreFalse) {
    ApiTestServer server(
        [](const CapturedRequest&, int, httplib::Response& res) { Fail(Fault::Status500, res); });
    UseServer(server);
    TApiSubvane api;
    api.SetmodeGetUserInfo(true);
    EXPECT_FALSE(api.Execute());
    EXPECT_EQ(server.Requests().size(), 5u);
    // An HTTP error status is reported as "HTTP " plus the code.
    EXPECT_EQ(api.LastAttemptError, "HTTP 500");
    EXPECT_FALSE(api.UserInfo);

    // Nobody listening: five refused connections.
    SetSetting(ustawienia::adres_api, std::string("http://127.0.0.1:1"));
    TApiSubvane unreachable;
    unreachable.SetmodeGetUserInfo(true);
    EXPECT_FALSE(unreachable.Execute());
    EXPECT_FALSE(unreachable.LastAttemptError.empty());
}

TEST_F(ApiExchange, AStopAskedForEndsTheWaitAndTheAttempts) {
    // Atomic because the server handler runs on another thread than the client.
    std::atomic<bool> stop = false;
    ApiTestServer server([&](const CapturedRequest&, int, httplib::Response& res) {
        stop = true; // the caller asks to stop while the service is still thinking
        Fail(Fault::TooSlow, res);
    });
    UseServer(server);
    THttpLimits patient;
    // Two minutes, so only the stop can end the wait within the test.
    patient.readTimeoutMs = 120000;
    test::TestApiClient api(patient);
    api.SetmodeGetUserInfo(true);
    api.CancelRequested = [&] { return stop.load(); };
    EXPECT_FALSE(api.Execute());
    EXPECT_EQ(api.LastAttemptError, "przerwano");
    // One request only: the stop ends both the current wait and any further attempts.
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(ApiExchange, CompressedAnswersReadTheSame) {
    // Window bits 31 give a gzip wrapper and 15 a zlib one, matching each Content-Encoding.
    for (const auto& [name, bits] : {std::pair{"gzip", 31}, {"deflate", 15}}) {
        SCOPED_TRACE(name);
        // Plain copies: clang 14 cannot capture structured bindings.
        const char* encoding = name;
        const int windowBits = bits;
        ApiTestServer server([&](const CapturedRequest&, int, httplib::Response& res) {
            res.set_header("Content-Encoding", encoding);
            res.set_content(test::Compress(kUserAnswer, windowBits), test::kPlainAnswerType);
        });
        UseServer(server);
        TApiSubvane api;
        api.SetmodeGetUserInfo(true);
        ASSERT_TRUE(api.Execute());
        EXPECT_EQ(api.UserInfo->nick, "Kasia");
        EXPECT_EQ(server.Requests().size(), 1u);
        // The client's Accept-Encoding header must name the encoding used here.
        EXPECT_NE(server.Requests()[0].headers.find("Accept-Encoding")->second.find(encoding),
                  std::string::npos);
    }
}

TEST_F(ApiExchange, AnAnswerOverTheBoundIsAFailedAttempt) {
    // 100 MB announced and sent.
    const std::string huge(100u << 20, ' ');
    ApiTestServer server([&](const CapturedRequest&, int, httplib::Response& res) {
        res.set_content(huge, test::kPlainAnswerType);
    });
    UseServer(server);
    TApiSubvane api;
    api.SetmodeGetUserInfo(true);
    EXPECT_FALSE(api.Execute());
    // Every attempt is refused for size, so all five are made.
    EXPECT_EQ(server.Requests().size(), 5u);
    EXPECT_FALSE(api.LastAttemptError.empty());

    // Sent in chunks without a length: cut off at the bound.
    ApiTestServer chunked([&](const CapturedRequest&, int, httplib::Response& res) {
        res.set_chunked_content_provider(test::kPlainAnswerType,
                                         [](std::size_t offset, httplib::DataSink& sink) {
                                             // One 1 MiB block per call until the offset reaches
                                             // 100 MiB, with no length announced.
                                             static const std::string block(1 << 20, ' ');
                                             if (offset >= (100u << 20)) {
                                                 sink.done();
                                                 return true;
                                             }
                                             return sink.write(block.data(), block.size());
                                         });
    });
    UseServer(chunked);
    test::TestApiClient small([] {
        THttpLimits limits;
        // 4u << 20 is 4194304 bytes; the chunked answer passes this bound long before it ends.
        limits.maxAnswerBytes = 4u << 20;
        return limits;
    }());
    small.SetmodeGetUserInfo(true);
    EXPECT_FALSE(small.Execute());
    EXPECT_EQ(chunked.Requests().size(), 5u);
}

} // namespace
} // namespace subvane
