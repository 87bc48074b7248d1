#include "devserver/DevServerClient.h"

#include <gtest/gtest.h>

#include <httplib.h>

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

} // namespace
} // namespace subvane::test
