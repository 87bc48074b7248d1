#include "settings/Settings.h"
#include "support/DevServerProcess.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

using test::RunProgram;

class SearchCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        std::filesystem::create_directories(config / "Subvane");
        OpenSettingsFiles(config / "Subvane");
        SetSetting(ustawienia::adres_api, server.Url(""));
    }
    test::ProgramResult Search(std::vector<std::string> args) {
        args.insert(args.begin(), {SUBVANE_CLI, "search"});
        return RunProgram(args);
    }

    test::TempDir config;
    test::TDevServerProcess server;
};

TEST_F(SearchCommandTest, PrintsOneTabSeparatedLinePerMatch) {
    auto r = Search({"--kind", "2", "kawa", "&", "herbata"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "m1005\t2\tKawa & herbata #2: 100% + cukier\tCoffee & Tea #2\t2013\tKomedia\tFrancja\t8.5\n");
    r = Search({"--year", "2011", "KOLOROWY"});
    EXPECT_EQ(r.out,
              "m1002\t1\tKolorowy kwadrat\tThe Coloured Square\t2011\tKomedia\tWielka Brytania\t8.4\n");
    r = Search({"--kind", "1", "żółw"});
    EXPECT_EQ(r.exitCode, 1); // nothing found
    EXPECT_EQ(r.out, "");
}

TEST_F(SearchCommandTest, AFileNameGivesTitleYearAndKindAsTheWindowGuessesThem) {
    auto r = Search({"--file", "/filmy/Żółw.na.zakręcie.2010.DVDRip.XviD.avi"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "tytul: Żółw na zakręcie\nrok: 2010\nrodzaj: 0\n"
                     "m1004\t2\tŻółw na zakręcie\tTurtle on the Bend\t2010\tAnimacja\tCzechy\t9\n");
    r = Search({"--file", "Kolorowy.Kwadrat.S01E02.avi"});
    EXPECT_EQ(r.out, "tytul: Kolorowy Kwadrat 2\nrok: \nrodzaj: 1\n");
    EXPECT_EQ(r.exitCode, 1);
}

TEST_F(SearchCommandTest, WrongArgumentsAndAnUnreachableServiceAreStatus2) {
    for (const auto& args : std::vector<std::vector<std::string>>{{},
                                                                  {"--kind", "3", "x"},
                                                                  {"--year", "20x0", "x"},
                                                                  {"--bad", "x"},
                                                                  {"--file"},
                                                                  {"--file", "a.avi", "tytul"},
                                                                  {"--file", "DVDRip.avi"}}) {
        auto r = Search(args);
        EXPECT_EQ(r.exitCode, 2) << ::testing::PrintToString(args);
        EXPECT_NE(r.err.find("Użycie: subvane search"), std::string::npos) << r.err;
    }
    SetSetting(ustawienia::adres_api, "http://127.0.0.1:1");
    auto r = Search({"x"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("serwer/adres_api"), std::string::npos) << r.err;
}

} // namespace
} // namespace subvane
