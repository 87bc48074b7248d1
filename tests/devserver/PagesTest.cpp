/*
 * Checks the dev server's read-only answers over plain HTTP GET: the movie search API, the cover
 * images its results link to, bonus game downloads, pages that echo their query, and links on
 * message pages. Each test starts its own TDevServerProcess, so a count such as the three log
 * entries below covers only that test's own requests.
 */
#include "devserver/DevServerClient.h"
#include "platform/HtmlLinks.h"
#include "platform/Image.h"

#include <gtest/gtest.h>

namespace subvane::test {
namespace {

TEST(DevServerPages, MovieSearchFindsByTitleYearAndKind) {
    TDevServerProcess server;
    // Each case pairs the query tail added after mode=get&client=vidora with the movie ids
    // expected, in the order the answer lists them; an empty list means no movie node at all.
    struct Case {
        std::string query;
        std::vector<std::string> ids;
    } cases[] = {
        {"search=paski", {"m1001"}},
        {"search=STRIPES", {"m1001"}},                  // the original title counts too
        {"search=%C5%BB%C3%B3%C5%82w", {"m1004"}},      // "Żółw"
        {"search=%C5%BC%C3%B3%C5%82w%20na", {"m1004"}}, // "żółw na"
        {"search=&search_kind=1", {"m1002"}},           // series
        {"search=&search_kind=2", {"m1001", "m1003", "m1004", "m1005"}},
        {"search=&search_year=2012&search_kind=0", {"m1003"}},
        {"search=kwadrat&search_year=1999", {}},
        {"search=xyz", {}},
    };
    // Search ignores case, as "paski" and "STRIPES" and the two spellings of "Żółw" show, and an
    // empty search with only search_kind or search_year lists every movie matching those filters.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        THttpAnswer answer =
            HttpGet(server.Url("/api/api-movie-search.php?mode=get&client=vidora&" + c.query));
        ASSERT_TRUE(answer.Ok()) << answer.error;
        TXmlQuery xml(answer.body);
        EXPECT_EQ(xml.Text("/result/status"), "success");
        EXPECT_EQ(xml.All("/result/movie/description/id"), c.ids);
    }
    // Without mode=get the API still answers parseable XML, but with status "failed"; the client
    // parameter is not needed, as the next test leaves it out.
    THttpAnswer noMode = HttpGet(server.Url("/api/api-movie-search.php?search=paski"));
    EXPECT_EQ(TXmlQuery(noMode.body).Text("/result/status"), "failed");
}

TEST(DevServerPages, SearchResultsLinkCoversThatTheServerServes) {
    TDevServerProcess server;
    TXmlQuery paski(HttpGet(server.Url("/api/api-movie-search.php?mode=get&search=paski")).body);
    EXPECT_EQ(paski.Text("/result/movie/description/titles/polish"), "Paski w ruchu");
    EXPECT_EQ(paski.Text("/result/movie/description/titles/original"), "Stripes in Motion");
    EXPECT_EQ(paski.Text("/result/movie/description/user_rating/average_rating"), "7.5");
    EXPECT_EQ(paski.Text("/result/movie/description/direct_links/filmweb_pl"),
              "http://filmweb.example/film/Paski.w.ruchu-2009");
    std::string link = paski.Text("/result/movie/covers/cover_thumb_link");
    // The thumbnail link is an absolute URL on this same server, so it can be fetched as it
    // stands.
    ASSERT_EQ(link, server.Url("/okladki/miniatury/m1001.jpg"));
    THttpAnswer thumb = HttpGet(link);
    ASSERT_TRUE(thumb.Ok());
    TRgbImage picture = DecodeJpeg(thumb.body);
    // The thumbnail is a real JPEG, 75 pixels wide and 100 high once decoded.
    EXPECT_EQ(picture.Width(), 75);
    EXPECT_EQ(picture.Height(), 100);
    THttpAnswer cover = HttpGet(server.Url("/okladki/m1001.jpg"));
    ASSERT_TRUE(cover.Ok());
    // The full cover is served byte for byte as the catalogue's movies/m1001/cover.jpg.
    EXPECT_EQ(cover.body, ReadFile(kSampleCatalogue / "movies/m1001/cover.jpg"));

    TXmlQuery zolw(HttpGet(server.Url("/api/api-movie-search.php?mode=get&search=zakr%C4%99cie")).body);
    // A movie without a cover gets an empty thumbnail link, and both cover URLs for m1004 answer
    // 404.
    EXPECT_EQ(zolw.Text("/result/movie/covers/cover_thumb_link"), "");
    EXPECT_EQ(HttpGet(server.Url("/okladki/m1004.jpg")).status, 404);
    EXPECT_EQ(HttpGet(server.Url("/okladki/miniatury/m1004.jpg")).status, 404);
    // A percent-encoded slash in the cover name does not reach outside the cover folder; the
    // request answers 404.
    EXPECT_EQ(HttpGet(server.Url("/okladki/..%2Fcatalogue.ini.jpg")).status, 404);
}

TEST(DevServerPages, BonusGamesAreSmallTestFiles) {
    TDevServerProcess server;
    for (const char* game : {"Odlotowa%20Farma", "Cradle%20of%20Rome"}) {
        THttpAnswer answer = HttpGet(server.Url(std::string("/install-bonus/get.php?gamename=") + game));
        ASSERT_TRUE(answer.Ok()) << game;
        // Each known game is 256 × 1024 = 262144 bytes and starts with the marker text; an unknown
        // name such as Tetris answers 404.
        EXPECT_EQ(answer.body.size(), 256u * 1024);
        EXPECT_TRUE(answer.body.starts_with("Subvane: plik testowy gry")) << game;
    }
    EXPECT_EQ(HttpGet(server.Url("/install-bonus/get.php?gamename=Tetris")).status, 404);
    // The log keeps the query as it was sent, still percent-encoded, and its first entry is the
    // first game asked for.
    EXPECT_EQ(LogEntries(server)[0]["query"].text, "gamename=Odlotowa%20Farma");
}

TEST(DevServerPages, WebPagesShowWhatWasAskedEscaped) {
    TDevServerProcess server;
    THttpAnswer page = HttpGet(server.Url("/index.php?dz=22&id=abc&film=%3Cb%3EFilm%20%26%20co.avi"));
    ASSERT_TRUE(page.Ok());
    // The film value comes back HTML-escaped, with "<", ">" and "&" turned into entities and %20
    // decoded to a space; the next check makes sure the raw tag never appears.
    EXPECT_NE(page.body.find("<td>film</td><td>&lt;b&gt;Film &amp; co.avi</td>"), std::string::npos)
        << page.body;
    EXPECT_EQ(page.body.find("<b>Film"), std::string::npos);
    THttpAnswer advice = HttpGet(server.Url("/porady/?advice=3&username=jan"));
    ASSERT_TRUE(advice.Ok());
    EXPECT_NE(advice.body.find("<td>advice</td><td>3</td>"), std::string::npos);
    // An unknown path answers 404 yet is still logged, so three requests give three entries.
    EXPECT_EQ(HttpGet(server.Url("/nie-ma-takiej")).status, 404);
    EXPECT_EQ(LogEntries(server).size(), 3u);
}

TEST(DevServerPages, MessagePagesLinkWithinTheServerToANewWindowAndAway) {
    TDevServerProcess server;
    THttpAnswer page = HttpGet(server.Url("/index.php?dz=30&wiadomosc=1"));
    ASSERT_TRUE(page.Ok());
    auto links = HtmlLinks(page.body);
    // The page of message 1 has exactly three links: the next message on this server in the same
    // window, one that opens a new window, and one to an outside https address.
    ASSERT_EQ(links.size(), 3u) << page.body;
    EXPECT_EQ(links[0].href, "/index.php?dz=30&wiadomosc=2");
    EXPECT_FALSE(OpensNewWindow(links[0].target));
    EXPECT_TRUE(OpensNewWindow(links[1].target));
    EXPECT_TRUE(links[2].href.starts_with("https://"));
}

} // namespace
} // namespace subvane::test
