#include "platform/ReadFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace subvane {
namespace {

std::string ErrorOf(const std::filesystem::path& path, std::size_t maxBytes) {
    try {
        ReadFileBounded(path, maxBytes);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

TEST(ReadFileBounded, ReadsWithinTheBoundAndRefusesTheRestWithoutBlocking) {
    test::TempDir dir;
    test::WriteFile(dir / "ten.txt", "0123456789");
    EXPECT_EQ(ReadFileBounded(dir / "ten.txt", 10), "0123456789");
    EXPECT_EQ(ReadFileBounded(dir / "ten.txt", 100), "0123456789");
    ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0600), 0); // no writer: a plain open would wait
    const struct {
        std::string name;
        std::size_t bound;
        std::string error;
    } refused[] = {
        {"ten.txt", 9, "Plik jest za duży"},
        {"missing.txt", 10, "Nie można otworzyć pliku"},
        {"fifo.txt", 10, "To nie jest zwykły plik"},
        {".", 10, "To nie jest zwykły plik"},
    };
    for (const auto& c : refused) {
        const std::string error = ErrorOf(dir / c.name, c.bound);
        EXPECT_TRUE(error.starts_with(c.error)) << c.name << ": " << error;
        EXPECT_NE(error.find((dir / c.name).string()), std::string::npos) << error; // names the file
    }
}

} // namespace
} // namespace subvane
