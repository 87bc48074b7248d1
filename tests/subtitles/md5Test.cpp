#include "subtitles/md5.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

TEST(MD5, MatchesTheReferenceVectors) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(MD5DigestToHex(MD5OfBytes(input)), expected) << input;
}

TEST(MD5, PiecesGiveTheSameDigestAsOneUpdate) {
    std::string data(1000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    const auto whole = MD5OfBytes(data);
    for (std::size_t step : {1u, 55u, 56u, 63u, 64u, 65u, 999u}) {
        TMD5 md5;
        for (std::size_t i = 0; i < data.size(); i += step)
            md5.Update(data.data() + i, std::min(step, data.size() - i));
        EXPECT_EQ(md5.Final(), whole) << step;
    }
}

TEST(MD5, FileHeadCoversTenMebibytesOnly) {
    test::TempDir dir;
    std::string head(kHashedHeadBytes, 'x');
    test::WriteFile(dir / "a.bin", head + "tail one");
    test::WriteFile(dir / "b.bin", head + "another, longer tail");
    test::WriteFile(dir / "short.bin", "short");
    test::WriteFile(dir / "empty.bin", "");
    EXPECT_EQ(MD5OfFileHead(dir / "a.bin"), MD5OfBytes(head));
    EXPECT_EQ(MD5OfFileHead(dir / "b.bin"), MD5OfBytes(head));
    EXPECT_EQ(MD5OfFileHead(dir / "short.bin"), MD5OfBytes("short"));
    EXPECT_EQ(MD5DigestToHex(MD5OfFileHead(dir / "empty.bin")), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(MD5, UnreadableFilesAreErrorsThatNameTheFile) {
    test::TempDir dir;
    for (const auto& path : {dir / "missing.avi", dir.path()}) {
        try {
            MD5OfFileHead(path);
            FAIL() << "no error for " << path;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace subvane
