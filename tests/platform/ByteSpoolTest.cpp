/*
 * Checks TByteSpool, which stores pieces of bytes in a file in a given folder that has no name
 * there, hands them out as shared pointers, and gives disk space back when a piece is released.
 * Disk use is measured by finding the spool's open file in /proc/self/fd and reading its allocated
 * blocks. A file size limit simulates a full disk to check that a failed Put leaves earlier and
 * later pieces readable. The last test checks that TJpegImage keeps its bytes in a spool once
 * given one, and in memory when the spool cannot take them.
 */
#include "platform/ByteSpool.h"

#include "platform/Image.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace subvane {
namespace {

namespace fs = std::filesystem;

// The pattern depends on seed and position, with i / 251 adding drift so it does not repeat every
// 256 bytes.
std::string Bytes(std::size_t size, char seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7 + i / 251);
    return bytes;
}

// Bytes of disk the spool's file in `folder` takes (found among this process's open files).
std::int64_t DiskUse(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const fs::path target = fs::read_symlink(entry.path(), ec);
        struct stat st {};
        if (!ec && target.string().starts_with(folder.string() + "/") &&
            ::stat(entry.path().c_str(), &st) == 0)
            return std::int64_t(st.st_blocks) * 512;
    }
    ADD_FAILURE() << "no spool file open in " << folder;
    return -1;
}

TEST(ByteSpool, PiecesReadBackAsPutAndTheFileHasNoName) {
    test::TempDir dir;
    auto spool = TByteSpool::Create(dir.path());
    std::vector<std::pair<std::string, std::shared_ptr<const TByteSpool::TPiece>>> pieces;
    // Sizes include zero, both sides of 4096, a large piece and a small one after it.
    for (std::size_t size : {0u, 1u, 4095u, 4096u, 4097u, 100'000u, 3u}) {
        std::string bytes = Bytes(size, char(size));
        pieces.emplace_back(bytes, spool->Put(bytes));
    }
    for (const auto& [bytes, piece] : pieces) {
        EXPECT_EQ(piece->Size(), bytes.size());
        EXPECT_EQ(piece->Read(), bytes) << bytes.size();
    }
    // The folder stays empty while the spool is open, because its file has no name there.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(ByteSpool, PiecesLetGoGiveTheirDiskBack) {
    test::TempDir dir;
    auto spool = TByteSpool::Create(dir.path());
    std::vector<std::shared_ptr<const TByteSpool::TPiece>> pieces;
    for (int i = 0; i < 64; ++i)
        pieces.push_back(spool->Put(Bytes(10'000, char(i))));
    // 64 pieces of 10,000 bytes need at least 640,000 bytes on disk.
    EXPECT_GE(DiskUse(dir.path()), 64 * 10'000);
    const std::shared_ptr<const TByteSpool::TPiece> kept = pieces[40];
    pieces.clear();
    // The kept 10,000-byte piece can straddle three 4096-byte blocks, so at most 12,288 bytes may
    // remain allocated.
    EXPECT_LE(DiskUse(dir.path()), 3 * 4096);
    EXPECT_EQ(kept->Read(), Bytes(10'000, char(40)));
    // The spool lives as long as a piece of it.
    spool.reset();
    EXPECT_EQ(kept->Read(), Bytes(10'000, char(40)));
}

TEST(ByteSpool, AFolderThatCannotHoldTheFileIsNamed) {
    test::TempDir dir;
    try {
        // A missing folder makes Create throw a runtime_error whose message names that folder.
        TByteSpool::Create(dir / "missing");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find((dir / "missing").string()), std::string::npos) << e.what();
    }
}

// The file size limit stands in for a full disk.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST(ByteSpool, AFullDiskFailsThePutAndSpoilsNothing) {
    test::TempDir dir;
    auto spool = TByteSpool::Create(dir.path());
    const auto before = spool->Put(Bytes(5000, 'a'));
    {
        // With a 16 KiB cap, 5,000 bytes already written plus 20,000 more goes over the limit.
        FullDisk full(16 * 1024);
        EXPECT_THROW(spool->Put(Bytes(20'000, 'b')), std::runtime_error);
    }
    // The spool accepts a new piece after the failed Put once the cap is lifted.
    const auto after = spool->Put(Bytes(7000, 'c'));
    EXPECT_EQ(before->Read(), Bytes(5000, 'a'));
    EXPECT_EQ(after->Read(), Bytes(7000, 'c'));
}

TEST(ByteSpool, ThreadsPutAndReadAtOnce) {
    test::TempDir dir;
    auto spool = TByteSpool::Create(dir.path());
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    // Each thread writes only its own slot of `wrong`, counting pieces that read back wrong; sizes
    // differ by 37 bytes between pieces.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            std::vector<std::shared_ptr<const TByteSpool::TPiece>> mine;
            for (int i = 0; i < 100; ++i)
                mine.push_back(spool->Put(Bytes(std::size_t(1000 + i * 37), char(t * 100 + i))));
            for (int i = 0; i < 100; ++i)
                wrong[t] += mine[i]->Read() != Bytes(std::size_t(1000 + i * 37), char(t * 100 + i));
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// Pictures kept for long keep their bytes in a spool, or in memory where it cannot take them.
TEST(ByteSpool, PicturesKeepTheirBytesOnDiskWhenAsked) {
    test::TempDir dir;
    const std::string bytes = test::ReadFile(SUBVANE_FIXTURES "/answers/cover.jpg");
    TJpegImage inMemory;
    inMemory.LoadFromBytes(bytes);

    // Images loaded after this call keep their bytes in the given spool; passing nullptr
    // afterwards stops that, so later tests are unaffected.
    TJpegImage::KeepBytesIn(TByteSpool::Create(dir.path()));
    TJpegImage onDisk, inMemoryForAFullDisk;
    onDisk.LoadFromBytes(bytes);
    EXPECT_GE(DiskUse(dir.path()), std::int64_t(bytes.size()));
    {
        // A cap of zero makes every write fail, so this image keeps its bytes in memory.
        FullDisk full(0);
        inMemoryForAFullDisk.LoadFromBytes(bytes);
    }
    TJpegImage::KeepBytesIn(nullptr);

    // All three images give the same bytes, decoded bitmap and width, wherever their bytes are
    // kept.
    for (const TJpegImage* picture : {&inMemory, &onDisk, &inMemoryForAFullDisk}) {
        EXPECT_FALSE(picture->Empty());
        EXPECT_EQ(picture->Data(), bytes);
        EXPECT_EQ(picture->Bitmap(), DecodeJpeg(bytes));
        EXPECT_EQ(picture->Width(), 100);
    }
    onDisk.Clear();
    EXPECT_TRUE(onDisk.Empty());
}

} // namespace
} // namespace subvane
