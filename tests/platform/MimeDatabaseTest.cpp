#include "platform/MimeDatabase.h"

#include "support/FakeDesktop.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

using Types = std::vector<std::string>;

class MimeDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::TFakeDesktop::Write(desktop.systemData / "mime/globs2",
                                  "# glob weights\n"
                                  "80:application/x-compressed-tar:*.tar.gz\n"
                                  "60:video/x-matroska:*.mkv\n"
                                  "50:application/gzip:*.gz\n"
                                  "50:application/x-bzip:*.bz2\n"
                                  "50:application/x-bzip-compressed-tar:*.tar.bz2\n"
                                  "50:text/vnd.trolltech.linguist:*.ts\n"
                                  "50:video/mp2t:*.ts\n"
                                  "50:text/x-c++src:*.C:cs\n"
                                  "50:text/x-csrc:*.c\n"
                                  "50:video/x-flv:*.flv\n"
                                  "50:video/x-avi:*.avi\n"
                                  "40:application/x-apple-systemprofiler+xml:*.spx\n"
                                  "50:audio/x-speex:*.spx\n"
                                  "10:text/x-readme:readme*\n"
                                  "broken line\n"
                                  "x:video/bad-weight:*.bad\n");
        test::TFakeDesktop::Write(desktop.systemData / "mime/aliases", "video/x-avi video/x-msvideo\n");
        test::TFakeDesktop::Write(desktop.systemData / "mime/subclasses",
                                  "video/x-ogm+ogg video/ogg\nvideo/ogg application/ogg\n"
                                  "audio/ogg application/ogg\ntext/vnd.trolltech.linguist application/xml\n"
                                  "application/xml text/plain\ntext/plain application/xml\n");
        // The user's own database comes first: it drops the system's globs of the Flash video type.
        test::TFakeDesktop::Write(
            desktop.userData / "mime/globs2",
            "50:video/mp2t:*.m2ts\n0:video/x-flv:__NOGLOBS__\n50:video/x-flv-user:*.flv\n");
    }
    test::TFakeDesktop desktop;
};

TEST_F(MimeDatabaseTest, PicksTheTypeOfAFileNameByWeightLengthAndOrder) {
    TMimeDatabase mime(desktop.Dirs().DataFolders());
    struct Case {
        const char* name;
        Types types;
    } cases[] = {
        {"film.mkv", {"video/x-matroska"}},
        {"FILM.MKV", {"video/x-matroska"}},                                               // in any case
        {"archive.tar.gz", {"application/x-compressed-tar", "application/gzip"}},         // weight first
        {"archive.tar.bz2", {"application/x-bzip-compressed-tar", "application/x-bzip"}}, // then length
        {"film.ts", {"text/vnd.trolltech.linguist", "video/mp2t"}}, // equal: the file's order
        {"film.spx", {"audio/x-speex", "application/x-apple-systemprofiler+xml"}},
        {"main.C", {"text/x-c++src", "text/x-csrc"}}, // case-sensitive pattern
        {"main.c", {"text/x-csrc"}},
        {"film.avi", {"video/x-msvideo"}},  // an alias is resolved
        {"film.m2ts", {"video/mp2t"}},      // from the user's database
        {"film.flv", {"video/x-flv-user"}}, // the system's glob dropped
        {"README.txt", {"text/x-readme"}},
        {"film.xvid", {}},
        {"film.bad", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mime.TypesForFileName(c.name), c.types) << c.name;
}

TEST_F(MimeDatabaseTest, KnowsAliasesAndAncestors) {
    TMimeDatabase mime(desktop.Dirs().DataFolders());
    EXPECT_EQ(mime.Canonical("video/x-avi"), "video/x-msvideo");
    EXPECT_EQ(mime.Canonical("video/mp4"), "video/mp4");
    EXPECT_EQ(mime.Ancestors("video/x-ogm+ogg"), (Types{"video/ogg", "application/ogg"}));
    EXPECT_EQ(mime.Ancestors("text/vnd.trolltech.linguist"), (Types{"application/xml", "text/plain"}));
    EXPECT_EQ(mime.Ancestors("video/mp4"), Types{});
}

TEST(MimeDatabase, LongChainsAndHugeFilesAreBounded) {
    test::TFakeDesktop desktop;
    // A chain of types as long as the bound allows, and a type with a parent on every other line:
    // only kMaxAncestors of them are followed.
    std::string subclasses;
    for (int i = 0; subclasses.size() < kMaxMimeFileSize - 64; ++i)
        subclasses +=
            "t" + std::to_string(i) + " t" + std::to_string(i + 1) + "\nwide p" + std::to_string(i) + "\n";
    test::TFakeDesktop::Write(desktop.userData / "mime/subclasses", subclasses);
    test::TFakeDesktop::Write(desktop.systemData / "mime/globs2", std::string(kMaxMimeFileSize + 1, '#'));
    TSkippedFiles skipped;
    TMimeDatabase mime(desktop.Dirs().DataFolders(), &skipped);

    Types ancestors = mime.Ancestors("t0");
    ASSERT_EQ(ancestors.size(), kMaxAncestors);
    EXPECT_EQ(ancestors.front(), "t1");
    EXPECT_EQ(ancestors.back(), "t" + std::to_string(kMaxAncestors));
    EXPECT_EQ(mime.Ancestors("wide").size(), kMaxAncestors);
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_NE(skipped[0].find((desktop.systemData / "mime/globs2").string()), std::string::npos)
        << skipped[0];
}

TEST(MimeDatabase, WithoutADatabaseNothingHasAType) {
    test::TFakeDesktop desktop;
    TMimeDatabase mime(desktop.Dirs().DataFolders());
    EXPECT_TRUE(mime.TypesForFileName("film.avi").empty());
}

} // namespace
} // namespace subvane
