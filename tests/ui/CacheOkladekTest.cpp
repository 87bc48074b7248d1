#include "ui/CacheOkladek.h"

#include "platform/ImageResources.h"
#include "ui/FakeHttp.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace subvane {
namespace {

std::string Jpeg(TRgb color) {
    return EncodeJpeg(TRgbImage(4, 4, color));
}

TEST(CacheOkladek, EachAddressIsFetchedOnceAlsoWhenAskedAgainDuringItsDownload) {
    test::TFakeHttp http;
    TCache_okladek cache(http.Get());
    const std::string a = "http://example/a.jpg", b = "https://example/b.jpg";
    EXPECT_EQ(cache.zwroc_okladke(a), nullptr);
    EXPECT_EQ(cache.zwroc_okladke(b), nullptr);
    http.WaitForRequests(2);
    EXPECT_EQ(cache.zwroc_okladke(a), nullptr); // still downloading
    EXPECT_TRUE(cache.Pobiera(a));
    EXPECT_EQ(cache.OkladkaIndex(a), 0);
    EXPECT_EQ(cache.OkladkaIndex(b), 1);
    EXPECT_EQ(cache.OkladkaIndex("http://example/A.jpg"), -1);

    const std::string jpeg = Jpeg({200, 10, 10});
    http.Answer(a, 200, jpeg);
    http.Answer(b, 200, "<html>no picture</html>");
    test::DrainUntil([&] { return !cache.Pobiera(a) && !cache.Pobiera(b); });
    ASSERT_NE(cache.zwroc_okladke(a), nullptr);
    EXPECT_EQ(cache.zwroc_okladke(a)->Data(), jpeg);
    // Data that is no JPEG shows the no-cover picture.
    ASSERT_NE(cache.zwroc_okladke(b), nullptr);
    EXPECT_EQ(cache.zwroc_okladke(b)->Data(), BrakOkladkiJpeg());
    auto urls = http.Urls(); // two threads: in either order
    std::sort(urls.begin(), urls.end());
    EXPECT_EQ(urls, (std::vector<std::string>{a, b}));
}

TEST(CacheOkladek, AFailedDownloadAndAnAddressThatIsNoWebAddressNeverGiveAPicture) {
    test::TFakeHttp http;
    TCache_okladek cache(http.Get());
    const std::string missing = "http://example/missing.jpg";
    cache.zwroc_okladke(missing);
    http.Answer(missing, 404, "not found");
    test::DrainUntil([&] { return !cache.Pobiera(missing); });
    for (const std::string& url :
         {missing, std::string("file:///etc/passwd"), std::string("ftp://example/a.jpg"), std::string("")}) {
        EXPECT_EQ(cache.zwroc_okladke(url), nullptr) << url;
        EXPECT_FALSE(cache.Pobiera(url)) << url;
    }
    EXPECT_EQ(http.Urls(), std::vector<std::string>{missing}); // tried once, the others never
    EXPECT_EQ(cache.OkladkaIndex(""), -1);
}

TEST(CacheOkladek, ClosingWithDownloadsRunningBreaksThemOff) {
    test::TFakeHttp http;
    {
        TCache_okladek cache(http.Get());
        cache.zwroc_okladke("http://example/slow.jpg");
        http.WaitForRequests(1);
    }                                // waits for the thread, which the fake lets go only when asked to stop
    MainThread::CheckSynchronize(0); // the queued hand-over finds no cache and does nothing
}

} // namespace
} // namespace subvane
