#include "devserver/DevServerClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <httplib.h>
#include <thread>

namespace subvane::test {
namespace {

const auto kUpdateRequest = Form({{"mode", "16"}, {"client", "Subvane"}});

// The answer without what differs between two servers: the response time and the server's address.
std::string Comparable(std::string xml, const TDevServerProcess& server) {
    auto start = xml.find("<response_time>");
    auto end = xml.find("</response_time>");
    if (start != std::string::npos && end != std::string::npos)
        xml.erase(start, end - start);
    for (std::size_t at; (at = xml.find(server.Url(""))) != std::string::npos;)
        xml.replace(at, server.Url("").size(), "SERVER");
    return xml;
}

TEST(DevServerFaults, TheFirstApiRequestsFailAsAsked) {
    struct Case {
        std::string kind, logged;
        long status;
    } cases[] = {{"drop", "drop", 200}, {"500", "http500", 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        TDevServerProcess server({"--fail-first", "2", "--fail-kind", c.kind});
        for (int attempt = 0; attempt < 2; ++attempt) {
            THttpAnswer failed = Post(server, kUpdateRequest);
            EXPECT_FALSE(failed.Ok());
            EXPECT_EQ(failed.status, c.status); // a dropped answer broke off after its headers
            EXPECT_EQ(failed.body.find("<result>"), std::string::npos);
        }
        // Other addresses are not counted and do not fail.
        EXPECT_TRUE(HttpGet(server.Url("/index.php?dz=1")).Ok());
        THttpAnswer good = Post(server, kUpdateRequest);
        ASSERT_TRUE(good.Ok()) << good.error;
        EXPECT_EQ(TXmlQuery(good.body).Text("/result/update_info/version_number"), "1.0.0.0");

        auto entries = LogEntries(server);
        ASSERT_EQ(entries.size(), 4u);
        for (int i : {0, 1}) {
            EXPECT_EQ(entries[i]["fault"].text, c.logged);
            EXPECT_EQ(entries[i]["status"].number, c.status);
            EXPECT_EQ(entries[i]["fields"].items.size(), 2u); // what a failed attempt sent is logged too
        }
        EXPECT_EQ(entries[3]["fault"].text, "");
    }
}

TEST(DevServerFaults, ADelayBeyondTheReadTimeOutFailsTheAttempt) {
    TDevServerProcess server({"--delay-ms", "1500"});
    THttpLimits impatient;
    impatient.readTimeoutMs = 300;
    THttpAnswer late = HttpPostForm(server.ApiUrl(), kUpdateRequest, impatient);
    EXPECT_FALSE(late.error.empty());
    EXPECT_TRUE(Post(server, kUpdateRequest).Ok());
}

TEST(DevServerFaults, GzipAnswersReadTheSame) {
    TDevServerProcess plain;
    TDevServerProcess zipped({"--gzip"});
    auto ask = Form({{"mode", "23"}, {"downloaded_cover_id", kAviHash}, {"advert_type", "imagesOnly"}});
    THttpAnswer a = Post(plain, ask);
    THttpAnswer b = Post(zipped, ask);
    ASSERT_TRUE(a.Ok() && b.Ok());
    EXPECT_EQ(Comparable(a.body, plain), Comparable(b.body, zipped));

    httplib::Client client("127.0.0.1", zipped.Port());
    client.set_decompress(false);
    auto raw = client.Get("/index.php");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->get_header_value("Content-Encoding"), "gzip");
    EXPECT_EQ(raw->body.substr(0, 2), "\x1F\x8B");
}

TEST(DevServerFaults, RandomFaultsFollowTheSeedAndEachDoesWhatItSays) {
    THttpLimits impatient; // a delay beyond it fails the attempt, as the soak's 2 s read time-out does
    impatient.readTimeoutMs = 400;
    constexpr int kClients = 4; // the server queues up to 5 connections
    // The fault of each request, checked against the answer it got; the requests go 4 at a time and
    // say in "client" which one they are. Every request reaches the server.
    auto faults = [&](const std::string& seed, int requests) -> std::vector<std::string> {
        TDevServerProcess server({"--random-faults", seed});
        std::vector<THttpAnswer> answers(requests);
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c)
            clients.emplace_back([&, c] {
                for (int i = c; i < requests; i += kClients)
                    answers[i] = HttpPostForm(server.ApiUrl(),
                                              Form({{"mode", "23"},
                                                    {"client", std::to_string(i)},
                                                    {"downloaded_subtitles_id", kAviHash},
                                                    {"downloaded_subtitles_lang", "PL"},
                                                    {"downloaded_cover_id", kAviHash},
                                                    {"advert_type", "imagesOnly"}}),
                                              impatient);
            });
        for (auto& client : clients)
            client.join();
        std::vector<std::string> names(requests, "(not logged)");
        for (const TJson& entry : LogEntries(server)) {
            const std::string name = entry["fault"].text;
            const std::size_t i = std::stoul(entry["fields"].items.at(1)["value"].text);
            const THttpAnswer& answer = answers.at(i);
            SCOPED_TRACE(std::to_string(i) + ": \"" + name + "\"");
            names.at(i) = name.starts_with("delay ") ? "delay" : name;
            if (name == "drop" || name == "http500") {
                EXPECT_FALSE(answer.Ok());
                EXPECT_EQ(answer.status, name == "drop" ? 200 : 500);
                continue;
            }
            if (name.starts_with("delay ")) {
                const int ms = std::stoi(name.substr(6));
                EXPECT_LE(ms, 2500);
                if (ms > impatient.readTimeoutMs + 1200) { // the client looks for a stall once a second
                    EXPECT_FALSE(answer.error.empty());
                } else if (ms < impatient.readTimeoutMs - 200) {
                    EXPECT_TRUE(answer.Ok()) << answer.error;
                }
                if (!answer.Ok())
                    continue;
            }
            EXPECT_TRUE(answer.Ok()) << answer.error;
            if (!answer.Ok())
                continue;
            TXmlQuery xml(answer.body);
            EXPECT_EQ(xml.Count("/result/subtitles"), name == "not-found" ? 0u : 1u);
            EXPECT_EQ(xml.Count("/result/movie"), name == "no-cover" ? 0u : 1u);
            EXPECT_EQ(xml.Count("/result/adverstiment"), name == "no-advert" ? 0u : 1u);
            EXPECT_EQ(xml.Count("/result/update_info"), name == "no-update" ? 0u : 1u);
        }
        return names;
    };
    const auto first = faults("7", 80);
    EXPECT_EQ(std::count(first.begin(), first.end(), "(not logged)"), 0);
    for (const char* kind :
         {"", "drop", "http500", "delay", "gzip", "no-cover", "no-advert", "no-update", "not-found"})
        EXPECT_NE(std::find(first.begin(), first.end(), kind), first.end()) << "never drawn: " << kind;
    const std::vector<std::string> start(first.begin(), first.begin() + 24);
    EXPECT_EQ(faults("7", 24), start); // a failing run can be repeated
    EXPECT_NE(faults("8", 24), start);
}

TEST(DevServerFaults, GameDownloadsFailOrCrawlAsAsked) {
    const std::string game = "/install-bonus/get.php?gamename=Cradle%20of%20Rome";
    {
        TDevServerProcess server({"--game-fault", "404"});
        EXPECT_EQ(HttpGet(server.Url(game)).status, 404);
        EXPECT_TRUE(Post(server, kUpdateRequest).Ok()); // the API is not affected
    }
    {
        TDevServerProcess server({"--game-fault", "drop"});
        THttpAnswer dropped = HttpGet(server.Url(game));
        EXPECT_FALSE(dropped.error.empty());
        EXPECT_EQ(LogEntries(server)[0]["fault"].text, "drop");
    }
    {
        // 16 KiB blocks with a pause between two: the whole file cannot come sooner than 15 pauses.
        TDevServerProcess server({"--game-delay-ms", "20"});
        auto start = std::chrono::steady_clock::now();
        THttpAnswer slow = HttpGet(server.Url(game));
        ASSERT_TRUE(slow.Ok()) << slow.error;
        EXPECT_EQ(slow.body.size(), 256u * 1024);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(15 * 20));
    }
    {
        // A client that gives up during a pause does not hold the server when it is stopped.
        TDevServerProcess server({"--game-delay-ms", "60000"});
        THttpAnswer cancelled =
            HttpGet(server.Url(game), {}, [](std::uint64_t, std::uint64_t total) { return total == 0; });
        EXPECT_FALSE(cancelled.error.empty());
        EXPECT_EQ(server.Stop(), 0);
    }
}

} // namespace
} // namespace subvane::test
