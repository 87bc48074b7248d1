// The 7-Zip binding against the `7z` command of the same package (p7zip-full) as the independent peer.
#include "platform/SevenZip.h"

#include "platform/SevenZipHeader.h"
#include "platform/XmlDocument.h"
#include "support/PackedHeaderArchive.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace subvane {
namespace {

using test::RunProgram;
using Kind = ESevenZipError::Kind;

const std::string k7z = "/usr/bin/7z";
const std::string kPassword = "Hq7Lm2Vx9Pa4Tc8R";

// Subtitle-like text with some binary bytes in it, 150 KB.
std::string SampleBytes() {
    std::string text;
    for (int i = 0; text.size() < 150'000; ++i)
        text += "{" + std::to_string(i * 25) + "}{" + std::to_string(i * 25 + 20) + "}Linia " +
                std::to_string(i) + " zażółć|druga " + static_cast<char>(i % 256) + "\r\n";
    return text;
}

// Runs 7z in a UTF-8 locale so that its arguments (passwords, names) are read as UTF-8.
test::ProgramResult Run7z(std::vector<std::string> args) {
    args.insert(args.begin(), {"/usr/bin/env", "LC_ALL=C.UTF-8", k7z});
    return RunProgram(args);
}

// An archive made by the 7z command from `content` stored as "napisy.txt".
std::string ArchiveBy7z(const std::string& content, const std::vector<std::string>& switches) {
    test::TempDir dir;
    test::WriteFile(dir / "napisy.txt", content);
    std::vector<std::string> args{"a", "-t7z", "-bd", "-y"};
    args.insert(args.end(), switches.begin(), switches.end());
    args.push_back((dir / "out.7z").string());
    args.push_back((dir / "napisy.txt").string());
    auto r = Run7z(args);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return test::ReadFile(dir / "out.7z");
}

Kind KindOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const ESevenZipError& e) {
        EXPECT_FALSE(std::string(e.what()).empty());
        return e.kind();
    }
    ADD_FAILURE() << "no ESevenZipError";
    return Kind::Failed;
}

class SevenZipMethods : public testing::TestWithParam<std::tuple<std::string, bool>> {};

TEST_P(SevenZipMethods, ReadsWhatThe7zCommandWrites) {
    const auto& [method, encryptHeaders] = GetParam();
    const std::string content = SampleBytes();
    std::vector<std::string> switches{"-m0=" + method, "-p" + kPassword};
    if (encryptHeaders)
        switches.push_back("-mhe=on");
    const std::string archive = ArchiveBy7z(content, switches);
    ASSERT_FALSE(archive.empty());
    TSevenZip sz;
    EXPECT_EQ(sz.ExtractItem0(archive, kPassword), content);
    EXPECT_EQ(KindOf([&] { sz.ExtractItem0(archive, "zle-haslo"); }), Kind::WrongPassword);
    EXPECT_EQ(KindOf([&] { sz.ExtractItem0(archive, ""); }), Kind::WrongPassword);
}

INSTANTIATE_TEST_SUITE_P(
    EveryMethod, SevenZipMethods,
    testing::Combine(testing::Values("LZMA", "LZMA2", "PPMd", "BZip2", "Deflate", "Copy"), testing::Bool()),
    [](const auto& param) { return std::get<0>(param.param) + (std::get<1>(param.param) ? "_he" : ""); });

TEST(SevenZip, ReadsUnencryptedArchivesWhateverThePassword) {
    const std::string content = "{1}{2}Bez hasła\r\n";
    const std::string archive = ArchiveBy7z(content, {"-m0=LZMA2"});
    EXPECT_EQ(TSevenZip().ExtractItem0(archive, kPassword), content);
    EXPECT_EQ(TSevenZip().ExtractItem0(archive, ""), content);
}

TEST(SevenZip, ReadsAnEmptyItemAndAUtf8Password) {
    const std::string password = "Zażółć😀gęślą";
    EXPECT_EQ(TSevenZip().ExtractItem0(ArchiveBy7z("", {"-p" + password}), password), "");
    const std::string archive = ArchiveBy7z("treść", {"-p" + password, "-mhe=on"});
    EXPECT_EQ(TSevenZip().ExtractItem0(archive, password), "treść");
    EXPECT_EQ(KindOf([&] { TSevenZip().ExtractItem0(archive, "Zazolc😀gesla"); }), Kind::WrongPassword);
}

TEST(SevenZip, DamagedArchivesAreClearErrors) {
    const std::string content = SampleBytes();
    TSevenZip sz;
    for (bool encryptHeaders : {false, true}) {
        std::vector<std::string> switches{"-p" + kPassword};
        if (encryptHeaders)
            switches.push_back("-mhe=on");
        const std::string archive = ArchiveBy7z(content, switches);
        for (std::size_t keep :
             {std::size_t{0}, std::size_t{5}, std::size_t{32}, archive.size() / 2, archive.size() - 1}) {
            SCOPED_TRACE(keep);
            EXPECT_EQ(KindOf([&] { sz.ExtractItem0(archive.substr(0, keep), kPassword); }), Kind::Damaged);
        }
        // A flipped byte in the packed data: the encrypted data no longer decrypts to what was packed.
        std::string flipped = archive;
        flipped[100] = static_cast<char>(flipped[100] ^ 0x55);
        auto kind = KindOf([&] { sz.ExtractItem0(flipped, kPassword); });
        EXPECT_TRUE(kind == Kind::WrongPassword || kind == Kind::Damaged) << int(kind);
    }
    // Unencrypted data damaged: a data or CRC error, not a password question.
    std::string plain = ArchiveBy7z(content, {"-m0=LZMA2"});
    plain[100] = static_cast<char>(plain[100] ^ 0x55);
    EXPECT_EQ(KindOf([&] { sz.ExtractItem0(plain, ""); }), Kind::Damaged);
    EXPECT_EQ(KindOf([&] { sz.ExtractItem0("not an archive at all, just text", kPassword); }), Kind::Damaged);
    EXPECT_EQ(KindOf([&] { sz.ExtractItem0(std::string(1000, '\0'), kPassword); }), Kind::Damaged);
}

// Found by fuzz_sevenzip_read: a zeroed start header made the library search the data for a header,
// which declared an encoded header of 70 TB that the library then tried to allocate.
TEST(SevenZip, ADamagedStartHeaderIsRefusedBeforeTheLibrarySearchesForAHeader) {
    const std::string found =
        DecodeBase64("N3q8ryccAAQAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAN3pOTk5OTk5OTk5OByT0ARcGAAEJEAAHCwEAAiQG"
                     "8QALAQAAAQAMAPwJAYIAAEAAAAUBFQYBACCApIEAAA==");
    ASSERT_EQ(found.size(), 94u);
    EXPECT_EQ(KindOf([&] { TSevenZip().ExtractItem0(found, kPassword); }), Kind::Damaged);
    // Any change to the start header or the next header is refused the same way.
    const std::string archive = ArchiveBy7z("{1}{2}x\r\n", {"-p" + kPassword, "-mhe=on"});
    ASSERT_EQ(TSevenZip().ExtractItem0(archive, kPassword), "{1}{2}x\r\n");
    for (std::size_t at : {std::size_t{6}, std::size_t{9}, std::size_t{13}, std::size_t{21}, std::size_t{29},
                           archive.size() - 3}) {
        SCOPED_TRACE(at);
        std::string changed = archive;
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        EXPECT_EQ(KindOf([&] { TSevenZip().ExtractItem0(changed, kPassword); }), Kind::Damaged);
    }
    // Bytes after the archive do not matter.
    EXPECT_EQ(TSevenZip().ExtractItem0(archive + "trailing", kPassword), "{1}{2}x\r\n");
}

TEST(SevenZip, AMissingLibraryIsAClearError) {
    try {
        TSevenZip sz("/nonexistent/7z.so");
        FAIL() << "loaded a missing library";
    } catch (const ESevenZipError& e) {
        EXPECT_EQ(e.kind(), Kind::LibraryMissing);
        EXPECT_NE(std::string(e.what()).find("/nonexistent/7z.so"), std::string::npos) << e.what();
    }
    // A file that is a library without 7-Zip's exports.
    EXPECT_EQ(KindOf([] { TSevenZip sz("libz.so.1"); }), Kind::LibraryMissing);
}

TEST(SevenZip, AnItemOverTheBoundIsRefusedBeforeExtraction) {
    test::TempDir dir;
    // 100 MB of zeros (a sparse file) packed by 7z.
    std::filesystem::path big = dir / "big.bin";
    test::WriteFile(big, "");
    std::filesystem::resize_file(big, 100'000'000);
    auto r =
        Run7z({"a", "-t7z", "-bd", "-y", "-mx=1", "-p" + kPassword, (dir / "big.7z").string(), big.string()});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string archive = test::ReadFile(dir / "big.7z");
    ASSERT_LT(archive.size(), 1'000'000u);

    try {
        TSevenZip().ExtractItem0(archive, kPassword);
        FAIL() << "a 100 MB item was extracted";
    } catch (const ESevenZipError& e) {
        EXPECT_EQ(e.kind(), Kind::ItemTooLarge);
        // Refused from the size the header gives: an extraction stopped at the bound names the bound.
        EXPECT_NE(std::string(e.what()).find("100000000"), std::string::npos) << e.what();
    }

    // The bound is named and a caller may lower it.
    EXPECT_EQ(kSevenZipMaxItemSize, 32u << 20);
    const std::string small = ArchiveBy7z(std::string(2000, 'x'), {"-p" + kPassword});
    EXPECT_EQ(KindOf([&] { TSevenZip().ExtractItem0(small, kPassword, 1999); }), Kind::ItemTooLarge);
    EXPECT_EQ(TSevenZip().ExtractItem0(small, kPassword, 2000).size(), 2000u);
}

TEST(SevenZip, APackedHeaderOverTheBoundIsRefusedBeforeTheLibraryOpensIt) {
    // The library would allocate and fill the declared size inside Open; a tiny archive could cost
    // gigabytes.
    for (std::uint64_t declared : {kSevenZipMaxHeaderSize + 1, std::uint64_t{512} << 20, ~std::uint64_t{0}}) {
        SCOPED_TRACE(declared);
        const std::string bomb = test::ArchiveWithPackedHeader(declared);
        ASSERT_LT(bomb.size(), 200u);
        try {
            TSevenZip().ExtractItem0(bomb, kPassword);
            ADD_FAILURE() << "opened";
        } catch (const ESevenZipError& e) {
            EXPECT_EQ(e.kind(), Kind::HeaderTooLarge) << e.what();
            EXPECT_NE(std::string(e.what()).find(std::to_string(declared)), std::string::npos) << e.what();
        }
    }
    // Within the bound the same archive goes on to the library (which finds no file in that header).
    EXPECT_NE(KindOf([] { TSevenZip().ExtractItem0(test::ArchiveWithPackedHeader(64), kPassword); }),
              Kind::HeaderTooLarge);
}

// An archive of `content` by the 7z command reading a pipe: the size is not known ahead, so the
// command keeps the memory asked for instead of fitting it to a small file.
std::string ArchiveFromPipeBy7z(const std::string& content, const std::vector<std::string>& switches) {
    test::TempDir dir;
    test::WriteFile(dir / "napisy.txt", content);
    std::string command = "cat " + (dir / "napisy.txt").string() + " | /usr/bin/env LC_ALL=C.UTF-8 " + k7z +
                          " a -t7z -bd -y -sinapisy.txt";
    for (const auto& s : switches)
        command += " " + s;
    command += " " + (dir / "out.7z").string() + " > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return test::ReadFile(dir / "out.7z");
}

TEST(SevenZip, ACoderAskingForTooMuchMemoryIsRefusedBeforeItRuns) {
    // A PPMd model of 1 GiB for a few bytes: the library allocated it whole for every download.
    for (bool encryptedHeaders : {false, true}) {
        SCOPED_TRACE(encryptedHeaders ? "encrypted headers" : "plain headers");
        std::vector<std::string> switches{"-m0=PPMd:mem=1g", "-p" + kPassword};
        if (encryptedHeaders)
            switches.push_back("-mhe=on");
        const std::string archive = ArchiveFromPipeBy7z("{1}{25}Napis\r\n", switches);
        ASSERT_FALSE(archive.empty());
        try {
            TSevenZip().ExtractItem0(archive, kPassword);
            ADD_FAILURE() << "extracted";
        } catch (const ESevenZipError& e) {
            EXPECT_EQ(e.kind(), Kind::MemoryTooLarge) << e.what();
            EXPECT_NE(std::string(e.what()).find(std::to_string(1u << 30)), std::string::npos) << e.what();
        }
    }
    // The same coder in a packed header, which the library would run inside Open.
    EXPECT_EQ(KindOf([] {
                  TSevenZip().ExtractItem0(test::ArchiveWithPackedHeader(64, test::PpmdCoder(1u << 30)),
                                           kPassword);
              }),
              Kind::MemoryTooLarge);

    // Within the bound both go on (the packed header holds no file; the item is extracted).
    EXPECT_EQ(kSevenZipMaxCoderMemory, 64u << 20);
    EXPECT_NE(KindOf([] {
                  TSevenZip().ExtractItem0(test::ArchiveWithPackedHeader(64, test::PpmdCoder(64u << 20)),
                                           kPassword);
              }),
              Kind::MemoryTooLarge);
    const std::string fits =
        ArchiveFromPipeBy7z("{1}{25}Napis\r\n", {"-m0=PPMd:mem=64m", "-p" + kPassword, "-mhe=on"});
    EXPECT_EQ(TSevenZip().ExtractItem0(fits, kPassword), "{1}{25}Napis\r\n");
}

TEST(SevenZip, TheMemoryOfACoderIsReadFromTheHeaderAndFromTheLibrarysDescription) {
    using sevenzip::CoderMemory;
    const std::string lzma("\x03\x01\x01", 3), lzma2("\x21"), ppmd("\x03\x04\x01", 3),
        bzip2("\x04\x02\x02", 3);
    EXPECT_EQ(CoderMemory(lzma, std::string("\x5D\x00\x00\x00\x40", 5)), 1u << 30);
    EXPECT_EQ(CoderMemory(ppmd, std::string("\x06\x00\x00\x00\x0C", 5)), 192u << 20);
    EXPECT_EQ(CoderMemory(lzma2, std::string(1, 24)), 16u << 20);
    EXPECT_EQ(CoderMemory(lzma2, std::string(1, 25)), 24u << 20);
    EXPECT_EQ(CoderMemory(lzma2, std::string(1, 40)), 0xFFFFFFFFu);
    EXPECT_EQ(CoderMemory(lzma2, std::string(1, 41)), UINT64_MAX); // no such dictionary: refused too
    EXPECT_EQ(CoderMemory(bzip2, ""), 0u);
    EXPECT_EQ(CoderMemory(lzma, "\x5D"), 0u); // properties cut short: the library refuses the coder

    const struct {
        const char* method;
        std::optional<std::uint64_t> memory;
    } cases[] = {
        {"LZMA2:24 7zAES:19", 16u << 20},
        {"PPMD:o6:mem192m 7zAES:19", 192u << 20},
        {"PPMD:o6:mem30", 1u << 30},
        {"LZMA:3m:lc4", 3u << 20},
        {"BCJ LZMA:1536k", 1536u << 10},
        {"LZMA2:4294967295b", 0xFFFFFFFFu},
        {"BZip2 7zAES:19", 0},
        {"Copy", 0},
        {"", 0},
        {"LZMA", std::nullopt},
        {"LZMA2:x", std::nullopt},
        {"PPMD:o6", std::nullopt},
        {"LZMA:64", std::nullopt},
        {"LZMA:99999999999999999999m", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sevenzip::MethodMemory(c.method), c.memory) << c.method;
}

TEST(SevenZip, WritesWhatThe7zCommandListsAndExtractsByteForByte) {
    const std::string content = SampleBytes();
    for (const std::string name : {"napisy.txt", "Napisy zażółć 😀.srt"}) {
        SCOPED_TRACE(name);
        const std::string archive = TSevenZip().PackOneItem(name, content, kPassword);
        test::TempDir dir;
        test::WriteFile(dir / "ours.7z", archive);

        auto list = Run7z({"l", "-slt", "-p" + kPassword, (dir / "ours.7z").string()});
        ASSERT_EQ(list.exitCode, 0) << list.out << list.err;
        EXPECT_NE(list.out.find("Path = " + name + "\n"), std::string::npos) << list.out;
        EXPECT_NE(list.out.find("Size = " + std::to_string(content.size()) + "\n"), std::string::npos);
        EXPECT_NE(list.out.find("Method = BZip2 7zAES"), std::string::npos) << list.out;
        EXPECT_NE(list.out.find("Encrypted = +"), std::string::npos) << list.out;

        auto extract = Run7z(
            {"x", "-bd", "-y", "-p" + kPassword, "-o" + (dir / "out").string(), (dir / "ours.7z").string()});
        ASSERT_EQ(extract.exitCode, 0) << extract.out << extract.err;
        EXPECT_EQ(test::ReadFile(dir / "out" / name), content);

        // Without the password 7z fails, and so does the binding.
        auto wrong =
            Run7z({"x", "-bd", "-y", "-pzle", "-o" + (dir / "wrong").string(), (dir / "ours.7z").string()});
        EXPECT_NE(wrong.exitCode, 0);
        EXPECT_EQ(TSevenZip().ExtractItem0(archive, kPassword), content);
        EXPECT_EQ(KindOf([&] { TSevenZip().ExtractItem0(archive, "zle"); }), Kind::WrongPassword);
    }
}

TEST(SevenZip, WritesEmptyAndBinaryItems) {
    std::string binary;
    for (int i = 0; i < 70'000; ++i)
        binary.push_back(static_cast<char>((i * 7919) >> 3));
    for (const std::string& content : {std::string(), std::string("x"), binary}) {
        const std::string archive = TSevenZip().PackOneItem("a.bin", content, kPassword);
        EXPECT_EQ(TSevenZip().ExtractItem0(archive, kPassword), content);
    }
}

// The library resolves SysAllocString & co. globally: the program must not export same-named symbols.
TEST(SevenZip, ProgramsExportNoneOfTheLibrarysPlainNames) {
    for (const std::string& program : {std::string(SUBVANE_CLI), std::string("/proc/self/exe")}) {
        auto r =
            RunProgram({"/usr/bin/nm", "-D", "--defined-only", std::filesystem::canonical(program).string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        for (const char* name :
             {" SysAllocString\n", " SysFreeString\n", " VariantClear\n", " CreateObject\n"})
            EXPECT_EQ(r.out.find(name), std::string::npos) << program << " exports" << name;
    }
}

} // namespace
} // namespace subvane
