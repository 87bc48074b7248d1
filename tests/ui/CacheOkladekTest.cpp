#include "ui/CacheOkladek.h"

#include "platform/BackgroundWork.h"
#include "platform/ImageResources.h"
#include "ui/FakeHttp.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace subvane {
namespace {

std::string Jpeg(TRgb color, int width = 4, int height = 4) {
    return EncodeJpeg(TRgbImage(width, height, color));
}

std::string Url(int i) {
    return "http://example/" + std::to_string(i) + ".jpg";
}

TEST(CacheOkladek, EachAddressIsFetchedOnceAlsoWhenAskedAgainDuringItsFetch) {
    test::TFakeHttp http;
    TCache_okladek cache(http.Get());
    const std::string a = "http://example/a.jpg", b = "https://example/b.jpg";
    EXPECT_EQ(cache.zwroc_okladke(a), nullptr);
    EXPECT_EQ(cache.zwroc_okladke(b), nullptr);
    http.WaitForRequests(2);
    EXPECT_EQ(cache.zwroc_okladke(a), nullptr); // still fetching
    EXPECT_TRUE(cache.Pobiera(a));
    EXPECT_EQ(cache.OkladkaIndex(a), 0);
    EXPECT_EQ(cache.OkladkaIndex(b), 1);
    EXPECT_EQ(cache.OkladkaIndex("http://example/A.jpg"), -1);

    http.Answer(a, 200, Jpeg({200, 10, 10}));
    http.Answer(b, 200, "<html>no picture</html>");
    test::DrainUntil([&] { return !cache.Pobiera(a) && !cache.Pobiera(b); });
    ASSERT_NE(cache.zwroc_okladke(a), nullptr);
    EXPECT_GT(cache.zwroc_okladke(a)->Pixel(1, 1).r, 150);
    // Data that is no JPEG shows the no-cover picture.
    ASSERT_NE(cache.zwroc_okladke(b), nullptr);
    EXPECT_EQ(*cache.zwroc_okladke(b), OkladkaZDanych(BrakOkladkiJpeg()));
    auto urls = http.Urls(); // fetched side by side: in either order
    std::sort(urls.begin(), urls.end());
    EXPECT_EQ(urls, (std::vector<std::string>{a, b}));
}

TEST(CacheOkladek, CoversAreKeptScaledToFitTheLargestPlaceTheyAreShownIn) {
    const struct {
        int width, height;
        int keptWidth, keptHeight;
    } cases[] = {
        {75, 100, 75, 100},     // a thumbnail stays as it is
        {2400, 3200, 150, 200}, // decoded scaled down, then to the place
        {300, 13900, 4, 200},   // a strip made to cost memory: as tall as the place, its shape kept
        {1000, 100, 150, 15},
    };
    for (const auto& c : cases) {
        const TRgbImage kept = OkladkaZDanych(Jpeg({10, 200, 10}, c.width, c.height));
        EXPECT_EQ(kept.Width(), c.keptWidth) << c.width << "x" << c.height;
        EXPECT_EQ(kept.Height(), c.keptHeight) << c.width << "x" << c.height;
    }
}

TEST(CacheOkladek, AFailedFetchAndAnAddressThatIsNoWebAddressNeverGiveAPicture) {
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

TEST(CacheOkladek, AtMostFourFetchesRunAtOnceTheOthersWaitTheirTurn) {
    test::TFakeHttp http;
    TCache_okladek cache(http.Get());
    constexpr int kCovers = 30;
    for (int i = 0; i < kCovers; ++i)
        cache.zwroc_okladke(Url(i));
    http.WaitForRequests(kMaxPobieranOkladek);
    EXPECT_EQ(cache.Pobierane(), kMaxPobieranOkladek);
    EXPECT_TRUE(cache.Pobiera(Url(kCovers - 1))); // waiting is fetching, as far as the window knows
    for (int i = 0; i < kCovers; ++i)
        http.Answer(Url(i), 200, Jpeg({0, 0, 200}));
    test::DrainUntil([&] { return !cache.Pobiera(Url(kCovers - 1)) && cache.Pobierane() == 0; });
    EXPECT_EQ(http.MaxInFlight(), kMaxPobieranOkladek);
    EXPECT_EQ(http.Urls().size(), std::size_t(kCovers));
    for (int i = 0; i < kCovers; ++i)
        EXPECT_NE(cache.zwroc_okladke(Url(i)), nullptr) << i;
}

TEST(CacheOkladek, TheOldestCoversGoFirstAndComeBackWhenAskedFor) {
    test::TFakeHttp http;
    TCache_okladek cache(http.Get());
    const std::string first = "http://example/first.jpg";
    cache.zwroc_okladke(first);
    http.Answer(first, 200, Jpeg({200, 200, 0}));
    test::DrainUntil([&] { return cache.zwroc_okladke(first) != nullptr; });
    // Addresses that are never fetched fill the cache; the first goes.
    for (std::size_t i = 0; i < kMaxOkladek; ++i)
        cache.zwroc_okladke("ftp://example/" + std::to_string(i));
    EXPECT_EQ(cache.OkladkaIndex(first), -1);
    EXPECT_EQ(cache.OkladkaIndex("ftp://example/0"), 0);
    // Asked for again, it is fetched again.
    EXPECT_EQ(cache.zwroc_okladke(first), nullptr);
    http.WaitForRequests(2);
    test::DrainUntil([&] { return cache.zwroc_okladke(first) != nullptr; });
    EXPECT_EQ(http.Urls(), (std::vector<std::string>{first, first}));
}

TEST(CacheOkladek, AnAddressDroppedWhileItsFetchRunsIsNotFetchedTwiceAtOnce) {
    test::TFakeHttp http;
    TCache_okladek cache(http.Get());
    const std::string slow = "http://example/slow.jpg";
    cache.zwroc_okladke(slow);
    http.WaitForRequests(1);
    for (std::size_t i = 0; i < kMaxOkladek; ++i)
        cache.zwroc_okladke("ftp://example/" + std::to_string(i));
    ASSERT_EQ(cache.OkladkaIndex(slow), -1); // dropped, its fetch still running
    EXPECT_EQ(cache.zwroc_okladke(slow), nullptr);
    EXPECT_TRUE(cache.Pobiera(slow));
    http.Answer(slow, 200, Jpeg({0, 200, 200}));
    test::DrainUntil([&] { return cache.zwroc_okladke(slow) != nullptr; }); // the running fetch fills it
    EXPECT_EQ(http.Urls(), std::vector<std::string>{slow});
}

TEST(CacheOkladek, ClosingWithFetchesRunningBreaksThemOff) {
    test::TFakeHttp http;
    {
        TCache_okladek cache(http.Get());
        cache.zwroc_okladke("http://example/slow.jpg");
        http.WaitForRequests(1);
    }
    EXPECT_TRUE(test::WaitUntil([&] { return http.InFlight() == 0; }, std::chrono::seconds(10)));
    MainThread::CheckSynchronize(0); // the hand-over of the broken-off fetch finds nothing to do
}

} // namespace
} // namespace subvane
