// Version numbers and the update record.
#include "service/svUpdateInfo.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

std::string UpdateAnswer(const std::string& version) {
    return "<result><update_info><version_number>" + version +
           "</version_number><download_url>https://x/setup.exe</download_url>"
           "<latest_changes>- jedno\r\n- drugie</latest_changes></update_info></result>";
}

TEST(tVersionNr, ParsingTable) {
    struct Row {
        const char* text;
        int major, minor, release, build;
        const char* formatted;
    } rows[] = {
        {"1.2.3.4", 1, 2, 3, 4, "1.2.3 (build 4)"},     {"2.5", 2, 0, 0, 5, "2.0.0 (build 5)"},
        {"7", 0, 0, 0, 7, "0.0.0 (build 7)"},           {"1.10.0.0", 1, 10, 0, 0, "1.10.0 (build 0)"},
        {"01.02.03.04", 1, 2, 3, 4, "1.2.3 (build 4)"}, {"3.2.1", 3, 2, 0, 1, "3.2.0 (build 1)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        tVersionNr v(row.text);
        EXPECT_EQ(v.MajorVersion, row.major);
        EXPECT_EQ(v.MinorVersion, row.minor);
        EXPECT_EQ(v.Release, row.release);
        EXPECT_EQ(v.Build, row.build);
        EXPECT_EQ(v.VersionFormated, row.formatted);
    }
    for (const char* bad :
         {"", "1.2.3.", "1..2", "a.b.c.d", "1.2.3.4.5", "1.2.3.x", " .1", "1.2.3.99999999999"}) {
        EXPECT_THROW(tVersionNr v(bad), ETextConvertError) << bad;
    }
    try {
        tVersionNr v("1.x");
        ADD_FAILURE() << "\"1.x\" was taken for a version";
    } catch (const ETextConvertError& e) {
        EXPECT_NE(std::string(e.what()).find("numer wersji \"1.x\""), std::string::npos) << e.what();
    }
}

TEST(TsvUpdateInfo, ComparisonTable) {
    struct Row {
        const char* current;
        const char* newest;
        bool available;
    } rows[] = {
        {"1.2.3.4", "1.2.3.5", true},  {"1.2.3.4", "1.2.3.4", false}, {"1.2.3.4", "1.2.3.3", false},
        {"1.9.9.9", "1.10.0.0", true}, // numeric, not text
        {"2.4.0.0", "2.5", false},     // 2.5 is 2.0.0.5, older
        {"1.2.3.4", "2", false},       // build 2 alone
        {"0.9.9.9", "1.0.0.0", true},  {"1.0.0.9", "1.0.1.0", true},  {"1.1.0.0", "1.0.9.9", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.current) + " -> " + row.newest);
        TsvUpdateInfo info(UpdateAnswer(row.newest), row.current);
        EXPECT_EQ(info.is_update_available, row.available);
        EXPECT_EQ(info.current_version_nr, tVersionNr(row.current).VersionFormated);
        EXPECT_EQ(info.newest_version_nr, tVersionNr(row.newest).VersionFormated);
        EXPECT_EQ(info.is_update_available, tVersionNr(row.newest) > tVersionNr(row.current));
    }
}

TEST(TsvUpdateInfo, ReadsTheTextsAndFormatsBothVersions) {
    TsvUpdateInfo info(test::ReadFile(SUBVANE_FIXTURES "/answers/full-cp1250.xml"), "1.2.3.3");
    EXPECT_TRUE(info.is_update_available);
    EXPECT_EQ(info.newest_version_nr, "1.2.3 (build 4)");
    EXPECT_EQ(info.current_version_nr, "1.2.3 (build 3)");
    EXPECT_EQ(info.newest_version_download_url, "https://www.subvane.example/pobierz/subvane-1.2.3.4.exe");
    EXPECT_EQ(info.newest_version_changes, "- poprawki błędów\n- szybsze pobieranie napisów");
}

TEST(TsvUpdateInfo, AnEmptyCurrentVersionIsThisProgramsOwn) {
    EXPECT_EQ(ProgramVersionText(), SUBVANE_VERSION);
    tVersionNr own(ProgramVersionText());
    TsvUpdateInfo info(UpdateAnswer("999.0.0.0"), "");
    EXPECT_TRUE(info.is_update_available);
    EXPECT_EQ(info.current_version_nr, own.VersionFormated);
    EXPECT_FALSE(TsvUpdateInfo(UpdateAnswer(ProgramVersionText()), "").is_update_available);
}

TEST(TsvUpdateInfo, MissingOrBadVersionsAreConversionErrors) {
    EXPECT_THROW(TsvUpdateInfo("<result/>", "1.0.0.0"), ETextConvertError);
    EXPECT_THROW(TsvUpdateInfo("<result><update_info/></result>", "1.0.0.0"), ETextConvertError);
    EXPECT_THROW(TsvUpdateInfo(UpdateAnswer("1.2.beta.4"), "1.0.0.0"), ETextConvertError);
    EXPECT_THROW(TsvUpdateInfo(UpdateAnswer("1.2.3.4"), "abc"), ETextConvertError);
    EXPECT_THROW(TsvUpdateInfo("<result><update_info>", "1.0.0.0"), EXmlParseError);
}

} // namespace
} // namespace subvane
