#include "subtitles/MediaInfo.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <sys/stat.h>

namespace subvane {
namespace {

const std::string kAvi = SUBVANE_FIXTURES "/sample.avi";
const std::string kMkv = SUBVANE_FIXTURES "/sample.mkv";

struct Expected {
    TMediaValue value;
    const char* avi; // nullptr: any non-empty text
    const char* mkv;
};

// What each value holds for the two samples (4 s, 160x120, 23.976 fps MPEG-4 + MP3 in AVI,
// 25 fps H.264 + AAC in Matroska). Texts with units are only checked to be there.
const Expected kExpected[] = {
    {TMediaValue::rozmiar_pliku_bajty, "93876", "77145"},
    {TMediaValue::rozmiar_pliku_z_jednostka, nullptr, nullptr},
    {TMediaValue::format, "AVI", "Matroska"},
    {TMediaValue::czas_trwania_ms, nullptr, nullptr},
    {TMediaValue::czas_trwania_sformatowany, nullptr, nullptr},
    {TMediaValue::calkowite_bitrate, nullptr, nullptr},
    {TMediaValue::calkowite_bitrate_sformatowane, nullptr, nullptr},
    {TMediaValue::video_codec, "MPEG-4 Visual", "AVC"},
    {TMediaValue::video_bitrate, nullptr, ""},
    {TMediaValue::video_bitrate_sformatowane, nullptr, ""},
    {TMediaValue::video_rozdz_X, "160", "160"},
    {TMediaValue::video_rozdz_Y, "120", "120"},
    {TMediaValue::video_display_aspect_ratio, "4:3", "4:3"},
    {TMediaValue::video_fps, "23.976", "25.000"},
    {TMediaValue::video_calkowita_liczba_klatek, "97", "100"},
    {TMediaValue::video_rozmiar_bajty, nullptr, ""},
    {TMediaValue::video_rozmiar_sformatowany, nullptr, ""},
    {TMediaValue::video_proporcje, "4:3", "4:3"},
    {TMediaValue::audio_format, "MPEG Audio", "AAC"},
    {TMediaValue::audio_format_info, "", "Advanced Audio Codec Low Complexity"},
    {TMediaValue::audio_bitrate, "64000", ""},
    {TMediaValue::audio_bitrate_sformatowane, "64.0 kb/s", ""},
    {TMediaValue::audio_kanaly_liczba, "2", "2"},
    {TMediaValue::audio_sampling_rateKHZ, "44.1 kHz", "48.0 kHz"},
    {TMediaValue::audio_resolution_sformatowane, "", ""},
    {TMediaValue::audio_rozmiar_bajty, nullptr, ""},
    {TMediaValue::audio_rozmiar_bajty_sformatowane, nullptr, ""},
};

TEST(MediaInfo, EveryValueHoldsWhatItsNameSays) {
    static_assert(std::size(kExpected) == std::size(kMediaValues));
    TMediaInfo avi(kAvi), mkv(kMkv);
    for (const auto& e : kExpected) {
        const auto& name = kMediaValues[static_cast<int>(e.value)].name;
        ASSERT_EQ(kMediaValues[static_cast<int>(e.value)].value, e.value) << name;
        for (auto [info, expected] : {std::pair{&avi, e.avi}, std::pair{&mkv, e.mkv}}) {
            std::string got = info->Value(e.value);
            if (expected)
                EXPECT_EQ(got, expected) << name << " of " << info->FileName();
            else
                EXPECT_FALSE(got.empty()) << name << " of " << info->FileName();
        }
    }
}

TEST(MediaInfo, DerivedValues) {
    TMediaInfo avi(kAvi);
    EXPECT_DOUBLE_EQ(avi.video_fps_float(), 23.976);
    EXPECT_EQ(avi.Value(TMediaValue::czas_trwania_sformatowany).size(), 12u); // hh:mm:ss.mmm
    EXPECT_EQ(avi.czas_trwania_sformatowany_krotki(),
              avi.Value(TMediaValue::czas_trwania_sformatowany).substr(0, 8));
    TMediaInfo none;
    EXPECT_EQ(none.czas_trwania_sformatowany_krotki(), "");
    EXPECT_EQ(none.video_fps_float(), 0);
}

TEST(MediaInfo, FrameRateTextsParseWhateverTheLocale) {
    const std::pair<const char*, double> cases[] = {
        {"23.976", 23.976}, {"23,976", 23.976}, {"25", 25}, {"", 0}, {"abc", 0}, {"25 fps", 0}, {"1.2.3", 0}};
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous ? previous : "C";
    for (const char* locale : {"C", "pl_PL.UTF-8", "de_DE.UTF-8"}) {
        std::setlocale(LC_NUMERIC, locale); // may be missing; "C" always runs
        for (const auto& [text, value] : cases)
            EXPECT_DOUBLE_EQ(ParseFrameRate(text), value) << text << " in " << locale;
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(MediaInfo, HashesOfTheSamplesAndTheirCache) {
    test::TempDir dir;
    auto copy = dir / "film.avi";
    std::filesystem::copy_file(kAvi, copy);
    TMediaInfo info(copy.string());
    const std::string hash = info.HashSubvane();
    const std::string second = info.HashOpenSubtitles();
    EXPECT_EQ(hash.size(), 32u);
    EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(second.size(), 16u);
    EXPECT_EQ(second.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    std::filesystem::remove(copy); // both hashes come from the cache now
    EXPECT_EQ(info.HashSubvane(), hash);
    EXPECT_EQ(info.HashOpenSubtitles(), second);
    TMediaInfo gone(copy.string());
    EXPECT_THROW(gone.HashSubvane(), std::runtime_error);
    EXPECT_EQ(gone.HashOpenSubtitles(), "");
}

TEST(MediaInfo, SecondHashOfKnownContent) {
    test::TempDir dir;
    // 128 KiB of 8-byte blocks holding their own index: head and tail sums are known.
    std::string data(131072, '\0');
    for (std::uint64_t i = 0; i < data.size() / 8; ++i)
        std::memcpy(data.data() + i * 8, &i, 8);
    test::WriteFile(dir / "big.bin", data);
    std::uint64_t expected = data.size();
    for (std::uint64_t i = 0; i < 8192; ++i)
        expected += i + (i + 8192);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llX", static_cast<unsigned long long>(expected));
    EXPECT_EQ(OpenSubtitlesHashOfFile((dir / "big.bin").string()), hex);

    // Shorter than 64 KiB: the whole file twice, the last block zero-padded, plus the size.
    test::WriteFile(dir / "small.bin", std::string("\x01\x00\x00\x00\x00\x00\x00\x00\x02", 9));
    EXPECT_EQ(OpenSubtitlesHashOfFile((dir / "small.bin").string()), "000000000000000F"); // 9 + 2*(1+2)
    test::WriteFile(dir / "empty.bin", "");
    EXPECT_EQ(OpenSubtitlesHashOfFile((dir / "empty.bin").string()), "0000000000000000");
}

TEST(MediaInfo, NonVideoFilesHaveEmptyValues) {
    test::TempDir dir;
    test::WriteFile(dir / "notes.avi", "just some text, not a video");
    TMediaInfo info((dir / "notes.avi").string());
    EXPECT_EQ(info.Value(TMediaValue::video_codec), "");
    EXPECT_EQ(info.Value(TMediaValue::video_fps), "");
    EXPECT_EQ(info.video_fps_float(), 0);
    EXPECT_EQ(info.HashSubvane().size(), 32u);
}

TEST(MediaInfo, NonAsciiPathsOpen) {
    test::TempDir dir;
    auto copy = dir / "Zażółć gęślą.mkv";
    std::filesystem::copy_file(kMkv, copy);
    TMediaInfo info(copy.string());
    EXPECT_EQ(info.Value(TMediaValue::video_codec), "AVC");
}

TEST(MediaInfo, SettingTheSameNameKeepsTheFileOpen) {
    test::TempDir dir;
    const std::string film = (dir / "film").string();
    std::filesystem::copy_file(kAvi, film);
    TMediaInfo info(film);
    EXPECT_EQ(info.Value(TMediaValue::format), "AVI");
    // Another video under the same name: only a reopened file would show it.
    std::filesystem::copy_file(kMkv, film, std::filesystem::copy_options::overwrite_existing);
    info.SetFileName(film);
    EXPECT_EQ(info.Value(TMediaValue::format), "AVI");
    info.SetFileName(kAvi);
    info.SetFileName(film);
    EXPECT_EQ(info.Value(TMediaValue::format), "Matroska");
}

TEST(MediaInfo, OnlyRegularFilesReachTheLibrary) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.avi").c_str(), 0600), 0); // the library would wait for a writer
    TMediaInfo info((dir / "fifo.avi").string());
    EXPECT_EQ(info.Value(TMediaValue::format), "");
    EXPECT_THROW(info.HashSubvane(), std::runtime_error);
    EXPECT_EQ(info.HashOpenSubtitles(), "");
}

} // namespace
} // namespace subvane
