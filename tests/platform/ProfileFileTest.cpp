#include "platform/ProfileFile.h"

#include "support/LimitedChild.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace subvane {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(ProfileFile, MissingFileReadsDefaultsAndFirstWriteCreatesIt) {
    TempDir dir;
    TProfileFile ini(dir / "a.ini");
    EXPECT_EQ(ini.ReadString("opcje", "x", "def"), "def");
    EXPECT_EQ(ini.ReadInteger("opcje", "x", 7), 7);
    EXPECT_FALSE(ini.ValueExists("opcje", "x"));
    EXPECT_TRUE(ini.ReadSection("opcje").empty());
    ini.WriteInteger("opcje", "x", 5);
    EXPECT_EQ(ReadFile(dir / "a.ini"), "[opcje]\nx=5\n");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "a.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(ProfileFile, ParsesValuesLikeTheProfileFunctions) {
    struct Case {
        const char* stored;
        int asInt;   // default 42
        bool asBool; // default false
    };
    const Case cases[] = {
        {"5", 5, true},     {"0", 0, false},      {"-3", -3, true},
        {"0x1F", 31, true}, {"0XfF", 255, true},  {"abc", 42, false},
        {"", 42, false},    {"12abc", 42, false}, {"99999999999", 42, false},
        {"0x", 42, false},  {"  7  ", 7, true},   {"0xFFFFFFFF", -1, true},
    };
    TempDir dir;
    for (const auto& c : cases) {
        WriteFile(dir / "v.ini", std::string("[s]\nk=") + c.stored + "\n");
        TProfileFile ini(dir / "v.ini");
        EXPECT_EQ(ini.ReadInteger("s", "k", 42), c.asInt) << c.stored;
        EXPECT_EQ(ini.ReadBool("s", "k", false), c.asBool) << c.stored;
    }
}

TEST(ProfileFile, ToleratesUntidyFiles) {
    TempDir dir;
    // BOM, CR LF, comments, garbage, duplicates, odd spacing, no final newline.
    WriteFile(dir / "u.ini", "\xEF\xBB\xBF; comment\r\ngarbage line\r\n[Opcje]\r\n  Jezyk = 1 \r\njezyk=2\r\n"
                             "=novalue\r\n[other]\r\nk=v\r\n[opcje]\r\njezyk=3\r\nlast=x");
    TProfileFile ini(dir / "u.ini");
    EXPECT_EQ(ini.ReadInteger("OPCJE", "JEZYK", 0), 1);         // first of duplicates, any case
    EXPECT_EQ(ini.ReadString("opcje", "last", "none"), "none"); // in the second [opcje], not read
    EXPECT_EQ(ini.ReadString("other", "k", ""), "v");
    EXPECT_EQ(ini.ReadSection("opcje"), (std::vector<std::string>{"Jezyk"}));

    ini.WriteString("other", "k", "w");
    ini.WriteString("opcje", "nowy", "1");
    EXPECT_EQ(ReadFile(dir / "u.ini"), "\xEF\xBB\xBF; comment\r\ngarbage line\r\n[Opcje]\r\n  Jezyk = 1 "
                                       "\r\njezyk=2\r\n=novalue\r\nnowy=1\r\n"
                                       "[other]\r\nk=w\r\n[opcje]\r\njezyk=3\r\nlast=x\r\n");
}

TEST(ProfileFile, WritesKeepOtherLinesAndDeleteRemovesOne) {
    TempDir dir;
    WriteFile(dir / "k.ini", "[kolejka]\na=1\nb=2\n\n[x]\ny=1\n");
    TProfileFile ini(dir / "k.ini");
    ini.WriteString("kolejka", "c", "/filmy/ąę.avi");
    ini.DeleteKey("kolejka", "a");
    ini.DeleteKey("kolejka", "missing");
    ini.WriteBool("new", "flag", true);
    EXPECT_EQ(ReadFile(dir / "k.ini"), "[kolejka]\nb=2\nc=/filmy/ąę.avi\n\n[x]\ny=1\n\n[new]\nflag=1\n");
    EXPECT_EQ(ini.ReadSection("kolejka"), (std::vector<std::string>{"b", "c"}));
}

TEST(ProfileFile, SeesWhatAnotherObjectWrote) {
    TempDir dir;
    TProfileFile reader(dir / "s.ini");
    TProfileFile writer(dir / "s.ini");
    EXPECT_EQ(reader.ReadString("user", "nick", ""), "");
    writer.WriteString("user", "nick", "ala");
    EXPECT_EQ(reader.ReadString("user", "nick", ""), "ala");
    writer.WriteString("user", "nick", "ola"); // same size: the replaced file still differs
    EXPECT_EQ(reader.ReadString("user", "nick", ""), "ola");
    reader.WriteString("user", "pass", "p"); // a write starts from the file's current content
    EXPECT_EQ(writer.ReadString("user", "nick", ""), "ola");
    EXPECT_EQ(writer.ReadString("user", "pass", ""), "p");
}

TEST(ProfileFile, RefusesLinesThatWouldBreakTheFormat) {
    TempDir dir;
    TProfileFile ini(dir / "b.ini");
    EXPECT_THROW(ini.WriteString("kolejka", "hash", "a\nevil=1"), std::invalid_argument);
    EXPECT_THROW(ini.WriteString("kolejka", "a=b", "x"), std::invalid_argument);
    EXPECT_THROW(ini.WriteString("sek]cja", "a", "x"), std::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists(dir / "b.ini"));
}

TEST(ProfileFile, FailedWriteLeavesTheOldFileIntact) {
    TempDir dir;
    WriteFile(dir / "s.ini", "[a]\nb=1\n");
    TProfileFile ini(dir / "s.ini");
    {
        // No file may grow beyond 0 bytes now: the new content cannot be written, whoever runs the test
        // (root writes into read-only folders).
        struct FileSizeLimit {
            rlimit old{};
            void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
            FileSizeLimit() {
                ::getrlimit(RLIMIT_FSIZE, &old);
                rlimit none = old;
                none.rlim_cur = 0;
                ::setrlimit(RLIMIT_FSIZE, &none);
            }
            ~FileSizeLimit() {
                ::setrlimit(RLIMIT_FSIZE, &old);
                std::signal(SIGXFSZ, oldHandler);
            }
        } limit;
        EXPECT_THROW(ini.WriteString("a", "b", "2"), std::runtime_error);
    }
    EXPECT_EQ(ReadFile(dir / "s.ini"), "[a]\nb=1\n");
    EXPECT_EQ(ini.ReadString("a", "b", ""), "1");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1); // no temporary left
}

// The message of the error a read of `ini` throws; empty when it throws nothing.
std::string ReadError(const TProfileFile& ini) {
    try {
        ini.ReadString("opcje", "x", "def");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

TEST(ProfileFile, AFileOverTheBoundIsRefusedBeforeItIsRead) {
    TempDir dir;
    // 512 MiB of nothing on disk (a sparse file): read whole, it cost a gigabyte. The read runs in a
    // child that may use 256 MiB.
    const auto huge = dir / "ustawienia.ini";
    WriteFile(huge, "");
    std::filesystem::resize_file(huge, std::uint64_t{512} << 20);
    const int code = test::RunInLimitedChild(
        [&] {
            TProfileFile ini(huge);
            const std::string error = ReadError(ini);
            bool writeRefused = false;
            try {
                ini.WriteString("opcje", "x", "1");
            } catch (const std::runtime_error&) {
                writeRefused = true;
            }
            return error.find("za duży") != std::string::npos &&
                           error.find(huge.string()) != std::string::npos && writeRefused
                       ? 0
                       : 1;
        },
        {.addressSpaceBytes = std::size_t{256} << 20});
    EXPECT_EQ(code, 0) << "125: the read threw something else (out of memory)";
    EXPECT_EQ(std::filesystem::file_size(huge), std::uint64_t{512} << 20); // never replaced

    // The bound itself: a file of kMaxProfileFileBytes is read, one byte more is not; a write that
    // would make the file larger than the bound is refused and leaves it as it was.
    const auto atBound = dir / "kolejka.ini";
    WriteFile(atBound, "[opcje]\nx=1\n;");
    std::filesystem::resize_file(atBound, kMaxProfileFileBytes);
    TProfileFile ini(atBound);
    EXPECT_EQ(ini.ReadString("opcje", "x", "def"), "1");
    EXPECT_THROW(ini.WriteString("opcje", "y", "2"), std::runtime_error);
    EXPECT_EQ(std::filesystem::file_size(atBound), kMaxProfileFileBytes);
    std::filesystem::resize_file(atBound, kMaxProfileFileBytes + 1);
    EXPECT_NE(ReadError(ini).find("za duży"), std::string::npos);
}

TEST(ProfileFile, AFileThatIsNoRegularFileIsAClearErrorAndNeverWaitedFor) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder.ini");
    std::filesystem::create_symlink("/dev/zero", dir / "zero.ini");
    for (const char* name : {"fifo.ini", "folder.ini", "zero.ini"}) {
        SCOPED_TRACE(name);
        TProfileFile ini(dir / name);
        EXPECT_NE(ReadError(ini).find((dir / name).string()), std::string::npos);
        EXPECT_THROW(ini.WriteString("opcje", "x", "1"), std::runtime_error);
    }
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo.ini")); // left as it was
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "zero.ini"));
}

TEST(ProfileFile, FailedWriteIntoAMissingFolderIsAClearError) {
    TempDir dir;
    TProfileFile ini(dir / "no" / "such" / "s.ini");
    try {
        ini.WriteString("a", "b", "1");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("s.ini"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ini.ReadString("a", "b", "def"), "def");
}

// The desktop program's way with a folder it cannot write: the value lives on in the object.
TEST(ProfileFile, ValuesThatCannotReachTheFileAreKeptWhenAsked) {
    TempDir dir;
    WriteFile(dir / "plik", "a file where the folder should be");
    TProfileFile ini(dir / "plik" / "s.ini");
    std::vector<std::string> reasons;
    ini.KeepUnsavedValues([&](const std::string& reason) { reasons.push_back(reason); });
    EXPECT_FALSE(ini.HasUnsavedValues());

    ini.WriteInteger("opcje", "jezyk", 1);
    ini.WriteString("opcje", "domyslny_katalog", "/filmy/z\nowa\nlinia"); // a line break cannot be stored
    ini.WriteString("Kolejka", "abc", "/filmy/a.avi");
    EXPECT_EQ(ini.ReadInteger("OPCJE", "Jezyk", 0), 1);
    EXPECT_EQ(ini.ReadString("opcje", "domyslny_katalog", ""), "/filmy/z\nowa\nlinia");
    EXPECT_EQ(ini.ReadSection("kolejka"), std::vector<std::string>{"abc"});
    EXPECT_TRUE(ini.HasUnsavedValues());
    ASSERT_EQ(reasons.size(), 3u);
    EXPECT_NE(reasons[0].find("s.ini"), std::string::npos) << reasons[0];
    EXPECT_NE(reasons[1].find("końca wiersza"), std::string::npos) << reasons[1];

    ini.DeleteKey("kolejka", "abc");
    EXPECT_FALSE(ini.ValueExists("kolejka", "abc"));
    EXPECT_TRUE(ini.ReadSection("kolejka").empty());
}

TEST(ProfileFile, AKeptValueGivesWayToTheFileOnceAWriteReachesIt) {
    TempDir dir;
    WriteFile(dir / "s.ini", "[a]\nb=1\nc=1\n");
    TProfileFile ini(dir / "s.ini");
    ini.KeepUnsavedValues([](const std::string&) {});
    ini.WriteString("a", "b", "linia\nłamana"); // kept
    ini.DeleteKey("a", "c");                    // saved
    EXPECT_EQ(ini.ReadString("a", "b", ""), "linia\nłamana");
    EXPECT_EQ(ini.ReadSection("a"), std::vector<std::string>{"b"});
    ini.WriteString("a", "b", "2"); // the file takes it
    EXPECT_FALSE(ini.HasUnsavedValues());
    EXPECT_EQ(ReadFile(dir / "s.ini"), "[a]\nb=2\n");

    ini.KeepUnsavedValues({}); // failing again
    EXPECT_THROW(ini.WriteString("a", "b", "x\ny"), std::invalid_argument);
}

// A batch is one replacement of the file and reads as the same changes made one by one would.
TEST(ProfileFile, ManyChangesReachTheFileInOneReplacement) {
    TempDir dir;
    WriteFile(dir / "k.ini",
              "; queue\n[kolejka]\nh1=/a.avi\nH2=/b.avi\n\n[ponowienia]\nh1=1,0,0\n\n[Kolejka]\nh9=x\n");
    TProfileFile ini(dir / "k.ini");
    ini.Apply({{"kolejka", "h2", "/b2.avi"},
               {"KOLEJKA", "h3", "/c.avi"},
               {"ponowienia", "h1", std::nullopt},
               {"kolejka", "h4", "/d.avi"},
               {"kolejka", "h4", std::nullopt}, // added and taken back in one batch
               {"nowa", "k", "v"},
               {"kolejka", "h3", "/c3.avi"},
               {"kolejka", "brak", std::nullopt}});
    EXPECT_EQ(ReadFile(dir / "k.ini"),
              "; queue\n[kolejka]\nh1=/a.avi\nh2=/b2.avi\nh3=/c3.avi\n\n[ponowienia]\n\n"
              "[Kolejka]\nh9=x\n\n[nowa]\nk=v\n");
    EXPECT_EQ(ini.ReadSection("kolejka"), (std::vector<std::string>{"h1", "h2", "h3"}));
    EXPECT_THROW(ini.Apply({{"kolejka", "h5", "/e.avi"}, {"kolejka", "h6", "linia\nłamana"}}),
                 std::invalid_argument);
    EXPECT_FALSE(ini.ValueExists("kolejka", "h5")); // all or nothing
}

// The queue's way: writes seen at once by the object, on disk together later, merged with what
// another process wrote meanwhile; a file that cannot be read refuses them at once.
TEST(ProfileFile, BackgroundSavesGatherWritesAndKeepOthersValues) {
    TempDir dir;
    {
        TProfileFile ini(dir / "k.ini");
        ini.SaveInBackground(std::chrono::hours(1));
        ini.WriteString("kolejka", "h1", "/a.avi");
        ini.WriteString("kolejka", "h2", "/b.avi");
        ini.DeleteKey("kolejka", "h1");
        EXPECT_FALSE(std::filesystem::exists(dir / "k.ini"));
        EXPECT_EQ(ini.ReadSection("kolejka"), std::vector<std::string>{"h2"});
        EXPECT_FALSE(ini.HasUnsavedValues());

        TProfileFile other(dir / "k.ini");
        other.WriteString("kolejka", "inny", "/z.avi");
        ini.Flush();
        EXPECT_EQ(ReadFile(dir / "k.ini"), "[kolejka]\ninny=/z.avi\nh2=/b.avi\n");
        ini.WriteString("kolejka", "h3", "/c.avi"); // saved when the object goes
    }
    EXPECT_EQ(ReadFile(dir / "k.ini"), "[kolejka]\ninny=/z.avi\nh2=/b.avi\nh3=/c.avi\n");

    ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    TProfileFile fifo(dir / "fifo.ini");
    fifo.SaveInBackground(std::chrono::milliseconds(1));
    EXPECT_THROW(fifo.WriteString("kolejka", "h1", "/a.avi"), std::runtime_error);
    EXPECT_THROW(fifo.WriteString("kolejka", "h1", "a\nb"), std::invalid_argument);
}

TEST(ProfileFile, ABackgroundSaveComesByItself) {
    TempDir dir;
    TProfileFile ini(dir / "k.ini");
    ini.SaveInBackground(std::chrono::milliseconds(10));
    ini.WriteString("kolejka", "h1", "/a.avi");
    for (int i = 0; i < 500 && !std::filesystem::exists(dir / "k.ini"); ++i)
        ::usleep(10'000);
    EXPECT_EQ(ReadFile(dir / "k.ini"), "[kolejka]\nh1=/a.avi\n");
}

} // namespace
} // namespace subvane
