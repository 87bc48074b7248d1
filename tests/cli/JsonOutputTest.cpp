// `--json` on every command that prints records: every line of stdout parses as one JSON object, the
// keys are the ones README lists, numbers are numbers, and errors stay on stderr.
#include "settings/Settings.h"
#include "support/DevServerProcess.h"
#include "support/RunProgram.h"
#include "support/SubtitleFolders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace subvane {
namespace {

namespace fs = std::filesystem;
using test::RunProgram;
using TKeys = std::vector<std::string>;

// The keys of an object in the order they were written.
TKeys KeysOf(const nlohmann::ordered_json& object) {
    TKeys keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

// Every line of a program's output, each parsed on its own by the JSON library's standard parser.
std::vector<nlohmann::ordered_json> Records(const std::string& out) {
    std::vector<nlohmann::ordered_json> records;
    for (const auto& line : test::Lines(out)) {
        nlohmann::ordered_json record = nlohmann::ordered_json::parse(line); // throws for anything but JSON
        EXPECT_TRUE(record.is_object()) << line;
        records.push_back(std::move(record));
    }
    return records;
}

const TKeys kInfoKeys = {"Nazwa pliku",
                         "ID filmu",
                         "Rozmiar pliku",
                         "Czas trwania",
                         "Ogólne bitrate pliku",
                         "Format",
                         "Video FPS",
                         "Video kodek",
                         "Video bitrate",
                         "Video rozdzielczość",
                         "Video rozmiar",
                         "Video proporcje obrazu",
                         "Audio format",
                         "Audio format wynik",
                         "Audio bitrate",
                         "Audio liczba kanałów",
                         "Audio sampling rate",
                         "Audio resolution",
                         "Audio rozmiar"};
const TKeys kAnswerKeys = {"wczytano",
                           "id",
                           "film_tytul",
                           "rok",
                           "film_ocena_srednia",
                           "ls_filmweb",
                           "ls_imdb",
                           "ls_fdb",
                           "ls_stopklatka",
                           "ls_wp",
                           "ls_onet",
                           "TypBannera",
                           "ImageTargetLink",
                           "newest_version_nr",
                           "is_update_available",
                           "wczytano_dane",
                           "nick",
                           "punkty",
                           "autor",
                           "format_napisow_org",
                           "UNP",
                           "upload_date",
                           "subs_hash"};
const TKeys kStatsKeys = {"nick",
                          "email",
                          "vip",
                          "miejsce",
                          "punkty",
                          "napisow_pobranych",
                          "napisow_dodanych",
                          "napisow_odrzuconych_trans_mod",
                          "napisow_odrzuconych_trans_zglo",
                          "napisow_odrzuconych_mod",
                          "napisow_odrzuconych_zglo",
                          "pobran_napisow",
                          "poprawki_zakceptowane",
                          "poprawki_odrzucone",
                          "filmy_dodane",
                          "filmy_powiazania",
                          "filmy_linki"};
const TKeys kDownloadKeys = {"path", "outcome", "subtitles"};
const TKeys kMatchKeys = {"id", "kind", "title", "original_title", "year", "genre", "country", "rating"};

class JsonOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        fs::create_directories(config / "Subvane");
        OpenSettingsFiles(config / "Subvane");
        SetSetting(ustawienia::adres_api, server.Url(""));
        SetSetting(ustawienia::alternatywne_wyszukiwanie, false);
        fs::copy_file(fs::path(SUBVANE_FIXTURES) / "sample.avi", videos / "Film.avi");
        test::WriteFile(videos / "Nieznany.avi", "a video the service does not know");
    }
    // The command with --json: its records, with the exit status expected.
    std::vector<nlohmann::ordered_json> Json(std::vector<std::string> args, int exitCode = 0,
                                             const std::string& input = {}) {
        args.insert(args.begin(), SUBVANE_CLI);
        args.push_back("--json");
        const auto r = RunProgram(args, input);
        EXPECT_EQ(r.exitCode, exitCode) << args[1] << ": " << r.err;
        try {
            return Records(r.out);
        } catch (const std::exception& e) {
            ADD_FAILURE() << args[1] << ": " << e.what() << "\n" << r.out;
            return {};
        }
    }
    static void ExpectKeys(const std::vector<nlohmann::ordered_json>& records, const TKeys& keys,
                           std::size_t count) {
        ASSERT_EQ(records.size(), count);
        for (const auto& record : records)
            EXPECT_EQ(KeysOf(record), keys) << record.dump();
    }

    test::TempDir config, runtime, videos;
    test::TDevServerProcess server;
};

TEST_F(JsonOutputTest, EveryCommandPrintsObjectsWithItsOwnKeys) {
    const std::string sample = (fs::path(SUBVANE_FIXTURES) / "sample.avi").string();

    auto records = Json({"hash", sample, (fs::path(SUBVANE_FIXTURES) / "sample.mkv").string()});
    ExpectKeys(records, {"hash", "hash2", "path"}, 2);
    EXPECT_EQ(records[0]["hash"], "d06fa83bf04dbd436f38d522caec2ae7");
    EXPECT_EQ(records[0]["path"], sample);

    records = Json({"info", sample});
    ExpectKeys(records, kInfoKeys, 1);
    EXPECT_EQ(records[0]["Video FPS"], 23.976);
    EXPECT_EQ(records[0]["Audio liczba kanałów"], 2);
    EXPECT_EQ(records[0]["Nazwa pliku"], "sample.avi");

    records = Json({"analyze", (fs::path(SUBVANE_FIXTURES) / "subtitles" / "sample.srt").string()});
    ExpectKeys(records, {"format", "units", "duration", "footer", "language", "author", "vulgarity", "hash"},
               1);
    EXPECT_EQ(records[0]["units"], 12);
    EXPECT_EQ(records[0]["footer"], 2);
    EXPECT_TRUE(records[0]["vulgarity"].is_number_integer());

    records = Json({"answer", (fs::path(SUBVANE_FIXTURES) / "answers" / "full-utf8.xml").string()});
    ExpectKeys(records, kAnswerKeys, 1);
    EXPECT_EQ(records[0]["wczytano"], true);
    EXPECT_EQ(records[0]["id"], "1234");
    EXPECT_EQ(records[0]["rok"], 1981);
    EXPECT_EQ(records[0]["film_ocena_srednia"], 7.5);
    EXPECT_EQ(records[0]["film_tytul"], "Człowiek z żelaza");
    EXPECT_EQ(records[0]["UNP"], 2);

    records = Json({"get", (videos / "Film.avi").string(), (videos / "Nieznany.avi").string()}, 1);
    ExpectKeys(records, kDownloadKeys, 2);
    for (const auto& record : records) {
        if (record["path"] == (videos / "Film.avi").string()) {
            EXPECT_EQ(record["outcome"], "Pobrano napisy");
            EXPECT_EQ(record["subtitles"], (videos / "Film.txt").string());
        } else {
            EXPECT_EQ(record["outcome"], "Nie znaleziono napisów");
            EXPECT_TRUE(record["subtitles"].is_null());
        }
    }

    records = Json({"search", "--year", "2011", "KOLOROWY"});
    ExpectKeys(records, kMatchKeys, 1);
    EXPECT_EQ(records[0]["id"], "m1002");
    EXPECT_EQ(records[0]["kind"], 1);
    EXPECT_EQ(records[0]["year"], 2011);
    EXPECT_EQ(records[0]["rating"], 8.4);
    records = Json({"search", "--file", "Kolorowy.Kwadrat.S01E02.avi"}, 1);
    ExpectKeys(records, {"tytul", "rok", "rodzaj"}, 1);
    EXPECT_TRUE(records[0]["rok"].is_null());
    EXPECT_EQ(records[0]["rodzaj"], 1);

    const std::int64_t ms = test::VideoDurationMs(sample) * 9 / 10;
    fs::create_directory(videos / "do wysłania");
    test::WriteFile(videos / "do wysłania" / "film.srt", test::Srt(ms, test::kPolishLine));
    test::CopyVideo(videos / "do wysłania" / "film.avi", "sample.avi", "do wysłania");
    records = Json({"upload", (videos / "do wysłania").string()});
    ExpectKeys(records, {"path", "author", "format", "language", "status"}, 1);
    EXPECT_EQ(records[0]["status"], "Gotowe do wysłania na serwer");

    records = Json({"integration"}, RunProgram({SUBVANE_CLI, "integration"}).exitCode);
    ExpectKeys(records, {"extension", "status", "program"}, 32);

    ASSERT_EQ(server.AddAccount("jan", "tajne"), 0);
    ASSERT_EQ(RunProgram({SUBVANE_CLI, "login", "jan"}, "tajne\n").exitCode, 0);
    records = Json({"stats"});
    ExpectKeys(records, kStatsKeys, 1);
    EXPECT_EQ(records[0]["nick"], "jan");
    EXPECT_TRUE(records[0]["vip"].is_boolean());
    EXPECT_TRUE(records[0]["punkty"].is_number_integer());

    ASSERT_EQ(RunProgram({SUBVANE_CLI, "config", "obserwowane/katalog1", videos.path().string()}).exitCode,
              0);
    records = Json({"config"});
    ASSERT_GE(records.size(), AllSettingKeys().size() + 2);
    for (const auto& record : records)
        EXPECT_EQ(KeysOf(record), (TKeys{"key", "value", "default"})) << record.dump();
    EXPECT_EQ(records[0], (nlohmann::ordered_json{{"key", "opcje/jezyk"}, {"value", 0}, {"default", 0}}));
    EXPECT_EQ(records.back(),
              (nlohmann::ordered_json{{"key", "obserwowane/jezyk1"}, {"value", 0}, {"default", 0}}));
    const auto secret = std::ranges::find(records, "user/pass", [](const auto& r) { return r["key"]; });
    ASSERT_NE(secret, records.end());
    EXPECT_EQ((*secret)["value"], "***");
    records = Json({"config", "okladki_ukryj"});
    EXPECT_EQ(records.at(0),
              (nlohmann::ordered_json{{"key", "opcje/okladki_ukryj"}, {"value", true}, {"default", true}}));
}

TEST_F(JsonOutputTest, ErrorsStayOnStderrWithTheSameStatus) {
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"hash", (videos / "brak.avi").string()},
                                               {"info", (videos / "brak.avi").string()},
                                               {"analyze", (videos / "brak.srt").string()},
                                               {"config", "brak_takiego"},
                                               {"get", "--lang", "de", (videos / "Film.avi").string()}}) {
        std::vector<std::string> argv{SUBVANE_CLI};
        argv.insert(argv.end(), args.begin(), args.end());
        const auto text = RunProgram(argv);
        argv.push_back("--json");
        const auto json = RunProgram(argv);
        EXPECT_EQ(json.exitCode, text.exitCode) << args[0];
        EXPECT_EQ(json.exitCode, 2) << args[0];
        EXPECT_EQ(json.out, "") << args[0];
        EXPECT_EQ(json.err, text.err) << args[0];
    }
    // A command without records refuses the option as it refuses any unknown one.
    const auto r = RunProgram({SUBVANE_CLI, "logout", "--json"});
    EXPECT_EQ(r.exitCode, 2);
}

} // namespace
} // namespace subvane
