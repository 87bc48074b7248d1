#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace subvane {

// Bytes that a long run keeps but seldom reads (every cover of the result balloon's history), kept in
// a file instead of memory. The file has no name: the system removes it when the spool goes, a crash
// included, and no other program can open it. Each piece starts on a block boundary and its blocks
// are punched out of the file when the last holder lets it go, so the disk holds only live pieces.
// Usable from several threads at once.
class TByteSpool : public std::enable_shared_from_this<TByteSpool> {
public:
    class TPiece;

    // A spool in `folder`. Throws std::runtime_error naming the folder when it cannot hold the file.
    static std::shared_ptr<TByteSpool> Create(const std::filesystem::path& folder);
    ~TByteSpool();
    TByteSpool(const TByteSpool&) = delete;
    TByteSpool& operator=(const TByteSpool&) = delete;

    // Writes `bytes` at the end of the file. Throws std::runtime_error when they cannot be written
    // (a full disk).
    std::shared_ptr<const TPiece> Put(std::string_view bytes);

private:
    explicit TByteSpool(int fd);
    void Release(std::uint64_t offset, std::uint64_t size) noexcept;

    const int fd_;
    std::mutex mutex_; // guards end_
    std::uint64_t end_ = 0;
};

// One piece of a spool, read back whole on demand.
class TByteSpool::TPiece {
public:
    TPiece(std::shared_ptr<TByteSpool> spool, std::uint64_t offset, std::uint64_t size)
        : spool_(std::move(spool)), offset_(offset), size_(size) {}
    ~TPiece() { spool_->Release(offset_, size_); }
    TPiece(const TPiece&) = delete;
    TPiece& operator=(const TPiece&) = delete;

    std::uint64_t Size() const { return size_; }
    // The bytes as they were put. Throws std::runtime_error when the file cannot be read.
    std::string Read() const;

private:
    std::shared_ptr<TByteSpool> spool_;
    std::uint64_t offset_;
    std::uint64_t size_;
};

} // namespace subvane
