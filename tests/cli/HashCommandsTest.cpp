#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>

namespace subvane {
namespace {

using test::RunProgram;

const std::string kAvi = SUBVANE_FIXTURES "/sample.avi";
const std::string kMkv = SUBVANE_FIXTURES "/sample.mkv";

// The service hash must be what md5sum says of the first 10 MiB.
std::string Md5sumOfHead(const std::string& path) {
    auto r = RunProgram({"/bin/sh", "-c", "head -c 10485760 \"$0\" | md5sum", path});
    return r.out.substr(0, 32);
}

TEST(HashCommand, AgreesWithMd5sumOnEverySample) {
    test::TempDir dir;
    const auto big = (dir / "big file.bin").string();
    {
        std::string chunk(1 << 20, '\0');
        for (std::size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = static_cast<char>(i * 31 + 7);
        std::string data;
        for (int i = 0; i < 50; ++i)
            data += chunk + static_cast<char>(i); // 50 MB, no two MiB alike
        test::WriteFile(big, data);
    }
    auto r = RunProgram({SUBVANE_CLI, "hash", kAvi, kMkv, big});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    for (const auto& path : {kAvi, kMkv, big}) {
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(line.substr(0, 32), Md5sumOfHead(path));
        EXPECT_EQ(line.substr(32, 1 + 16 + 1), " " + line.substr(33, 16) + " ");
        EXPECT_EQ(line.substr(33, 16).find_first_not_of("0123456789ABCDEF"), std::string::npos);
        EXPECT_EQ(line.substr(50), path);
    }
}

TEST(HashCommand, ErrorsGoToStderrWithStatusTwo) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.avi").c_str(), 0600), 0); // nobody writes: opening it would block
    auto r = RunProgram({SUBVANE_CLI, "hash", kAvi, (dir / "missing.avi").string(), dir.path().string(),
                         (dir / "fifo.avi").string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1); // the good file is still hashed
    EXPECT_NE(r.err.find("missing.avi"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("katalog"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("fifo.avi: to nie jest zwykły plik"), std::string::npos) << r.err;
    EXPECT_EQ(RunProgram({SUBVANE_CLI, "hash"}).exitCode, 2);
    EXPECT_EQ(RunProgram({SUBVANE_CLI, "no-such-command"}).exitCode, 2);
    auto help = RunProgram({SUBVANE_CLI, "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("info FILE"), std::string::npos);
}

TEST(InfoCommand, PrintsTheListingOfEachSample) {
    for (const auto& path : {kAvi, kMkv}) {
        auto r = RunProgram({SUBVANE_CLI, "info", path});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string ruler(40, '=');
        EXPECT_TRUE(r.out.starts_with(ruler + "\nNazwa pliku: sample.")) << r.out;
        EXPECT_TRUE(r.out.ends_with("\n" + ruler + "\n")) << r.out;
        EXPECT_NE(r.out.find("\nID filmu: " + Md5sumOfHead(path) + "\n\nRozmiar pliku: "), std::string::npos);
        EXPECT_NE(r.out.find("\nVideo rozdzielczość: 160x120\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\nAudio liczba kanałów: 2\n"), std::string::npos) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 24);
    }
}

// A name with a line break forged a second record, and an escape reached the terminal.
TEST(HashCommand, NamesArePrintedOnOneLineWithoutTerminalControls) {
    test::TempDir dir;
    const auto video = dir / "film.avi\n0123 forged \x1B[2J.avi";
    std::filesystem::copy_file(kAvi, video);
    auto hash = RunProgram({SUBVANE_CLI, "hash", video.string()});
    ASSERT_EQ(hash.exitCode, 0) << hash.err;
    EXPECT_EQ(std::count(hash.out.begin(), hash.out.end(), '\n'), 1) << hash.out;
    EXPECT_TRUE(hash.out.ends_with("film.avi\\n0123 forged \\x1B[2J.avi\n")) << hash.out;

    auto info = RunProgram({SUBVANE_CLI, "info", video.string()});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(std::count(info.out.begin(), info.out.end(), '\n'), 24) << info.out;
    EXPECT_NE(info.out.find("\nNazwa pliku: film.avi\\n0123 forged \\x1B[2J.avi\n"), std::string::npos)
        << info.out;
    EXPECT_EQ(info.out.find('\x1B'), std::string::npos);

    auto missing = RunProgram({SUBVANE_CLI, "hash", (dir / "brak\x1B[2J.avi").string()});
    EXPECT_EQ(missing.err.find('\x1B'), std::string::npos) << missing.err;
}

TEST(InfoCommand, UnreadableTargetsAreErrors) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.mkv").c_str(), 0600), 0);
    for (const auto& target :
         {(dir / "missing.mkv").string(), dir.path().string(), (dir / "fifo.mkv").string()}) {
        auto r = RunProgram({SUBVANE_CLI, "info", target});
        EXPECT_EQ(r.exitCode, 2) << target;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find(target), std::string::npos) << r.err;
    }
}

} // namespace
} // namespace subvane
