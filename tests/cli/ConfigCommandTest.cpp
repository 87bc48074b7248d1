// subvane config: listing, reading and checked writing of ustawienia.ini.
#include "app/AppSettings.h"
#include "settings/Settings.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

namespace fs = std::filesystem;
using test::RunProgram;

class ConfigCommandTest : public ::testing::Test {
protected:
    // The CLI finds ustawienia.ini through XDG_CONFIG_HOME in the same folder the test opens.
    // Values set here are what `config` lists, and what it writes is read back with Setting.
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        fs::create_directories(config / "Subvane");
        OpenSettingsFiles(config / "Subvane");
    }
    // Inserts the binary and "config", so Config({}) lists every setting and Config({key}) reads
    // one.
    static test::ProgramResult Config(std::vector<std::string> args) {
        args.insert(args.begin(), {SUBVANE_CLI, "config"});
        return RunProgram(args);
    }
    test::TempDir config;
};

TEST_F(ConfigCommandTest, ListsEverySettingWithItsDefaultAndNoSecret) {
    SetSetting(ustawienia::rozszerzenieSRT, std::string("sub"));
    SetSetting(ustawienia::pass, std::string("ZAKODOWANE"));
    SetSetting(ustawienia::haslo_pobierania, std::string("tajne-haslo"));
    const auto list = Config({});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    // Each row has the form section/key=value (domyślnie: default). For pass, both the value and
    // the default are shown as ***.
    for (const char* row :
         {"opcje/jezyk=0 (domyślnie: 0)\n", "opcje/rozszerzenieSRT=sub (domyślnie: srt)\n",
          "opcje/kolejka=1 (domyślnie: 1)\n", "opcje/skorkaV2=primary (domyślnie: primary)\n",
          "user/pass=*** (domyślnie: ***)\n", "serwer/maska_hasla=90 (domyślnie: 90)\n"})
        EXPECT_NE(list.out.find(row), std::string::npos) << row << list.out;
    // Neither stored secret may appear anywhere in the listing, haslo_pobierania included, though
    // no row is checked for it.
    EXPECT_EQ(list.out.find("ZAKODOWANE"), std::string::npos);
    EXPECT_EQ(list.out.find("tajne-haslo"), std::string::npos);

    // A key works with or without its section. okladki_ukryj was never set, so reading it prints
    // its default, 1.
    EXPECT_EQ(Config({"rozszerzenieSRT"}).out, "sub\n");
    EXPECT_EQ(Config({"opcje/okladki_ukryj"}).out, "1\n");
}

// Writes run in table order. A refused write must leave the earlier stored value as it was, which
// the checks after the loop confirm.
TEST_F(ConfigCommandTest, WritesOnlyValuesOfTheKeysTypeAndList) {
    const struct {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"jezyk", "1"}, 0},
        {{"opcje/format_napisow", "4"}, 0},
        {{"rozszerzenieMPL2", "sub"}, 0},
        {{"okladki_ocena", "0"}, 0},
        {{"skorkaV2", "ciemny"}, 0},
        {{"domyslny_katalog", "/media/cd napisy"}, 0},
        {{"maska_hasla", "0x10"}, 0},
        {{"jezyk", "2"}, 2},                // not in the window's list
        {{"kodowanie_napisow", "utf8"}, 2}, // not a number
        {{"rozszerzenieSRT", "exe"}, 2},    // not an offered extension
        {{"okladki_ocena", "tak"}, 2},      // a switch is 0 or 1
        {{"skorkaV2", "../../etc"}, 2},     // only installed skins
        {{"pass", "x"}, 2},                 // the account has commands of its own
        {{"brak_takiego", "1"}, 2},         // unknown key
        {{"jezyk", "1", "2"}, 2},           // too many arguments
    };
    for (const auto& c : cases) {
        const auto result = Config(c.args);
        // Every case has at least two arguments, so args[1] exists.
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args[0] << " " << c.args[1] << ": " << result.err;
        // Every refusal, whatever its cause, names the command in its error.
        if (c.exitCode != 0) {
            EXPECT_NE(result.err.find("subvane config: "), std::string::npos) << result.err;
        }
    }
    EXPECT_EQ(Setting(ustawienia::jezyk), 1);
    EXPECT_EQ(Setting(ustawienia::format_napisow), 4);
    EXPECT_EQ(Setting(ustawienia::rozszerzenieMPL2), "sub");
    EXPECT_FALSE(Setting(ustawienia::okladki_ocena));
    EXPECT_EQ(Setting(ustawienia::skorkaV2), "ciemny");
    EXPECT_EQ(Setting(ustawienia::domyslny_katalog), "/media/cd napisy");
    // "0x10" was taken as hexadecimal and stored as 16.
    EXPECT_EQ(Setting(ustawienia::maska_hasla), 16);
    // rozszerzenieSRT, kodowanie_napisow and pass still hold their defaults after the refused
    // writes.
    EXPECT_EQ(Setting(ustawienia::rozszerzenieSRT), "srt"); // refused values left nothing behind
    EXPECT_EQ(Setting(ustawienia::kodowanie_napisow), 0);
    EXPECT_EQ(Setting(ustawienia::pass), "");
}

TEST_F(ConfigCommandTest, WatchedFoldersAreAddedChangedAndTakenOffByNumber) {
    const std::string first = (config / "filmy").string(), second = (config / "seriale").string();
    fs::create_directory(first);
    fs::create_directory(second);
    const struct {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"obserwowane/katalog1", first}, 0},
        {{"katalog2", second}, 0}, // the next number adds a folder
        {{"obserwowane/jezyk2", "1"}, 0},
        {{"katalog4", first}, 2},                      // no gaps
        {{"jezyk3", "1"}, 2},                          // no folder of that number
        {{"jezyk1", "2"}, 2},                          // 0 or 1
        {{"katalog1", (config / "brak").string()}, 2}, // a folder that exists
        {{"katalog0", first}, 2},
    };
    // Order matters: katalog2 is accepted only because katalog1 was added first, and jezyk2 only
    // once folder 2 exists.
    for (const auto& c : cases)
        EXPECT_EQ(Config(c.args).exitCode, c.exitCode) << c.args[0] << " " << c.args[1];
    // Each entry is a folder with its language. The first folder keeps language 0, since its
    // jezyk1 write was refused.
    EXPECT_EQ(ObserwowaneKatalogi(), (std::vector<TObserwowanyKatalog>{{first, 0}, {second, 1}}));
    EXPECT_EQ(Config({"katalog2"}).out, second + "\n");
    // The listing also shows numbered keys with their default.
    EXPECT_NE(Config({}).out.find("obserwowane/jezyk2=1 (domyślnie: 0)\n"), std::string::npos);

    // An empty value removes folder 1. The second folder becomes number 1 and keeps its language
    // 1.
    EXPECT_EQ(Config({"katalog1", ""}).exitCode, 0); // off the list; the next one moves up
    EXPECT_EQ(ObserwowaneKatalogi(), (std::vector<TObserwowanyKatalog>{{second, 1}}));
}

} // namespace
} // namespace subvane
