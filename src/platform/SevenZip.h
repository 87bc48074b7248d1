#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace subvane {

// The 7-Zip binding: 7z archives in memory through 7-Zip's own shared library, loaded at run time.
// Qt-free; the library's interface is declared in SevenZipAbi.h.

// Where Debian's p7zip-full puts the library (7-Zip 26.02).
inline constexpr const char* kSevenZipLibrary = "/usr/lib/p7zip/7z.so";
// An item larger than this is refused before anything is extracted.
inline constexpr std::uint64_t kSevenZipMaxItemSize = std::uint64_t{32} << 20; // 32 MiB
// A packed header that declares more than this is refused before the library unpacks it (the headers
// of one item take a few hundred bytes).
inline constexpr std::uint64_t kSevenZipMaxHeaderSize = std::uint64_t{4} << 20; // 4 MiB
// A coder that asks for more memory than this (an LZMA or LZMA2 dictionary, a PPMd model) is refused
// before it runs: one small subtitle file needs a fraction of it.
inline constexpr std::uint64_t kSevenZipMaxCoderMemory = std::uint64_t{64} << 20; // 64 MiB

class ESevenZipError : public std::runtime_error {
public:
    enum class Kind {
        LibraryMissing, // the library cannot be loaded or lacks an export
        Damaged,        // not a 7z archive, cut short or otherwise broken
        WrongPassword,  // the password does not open the archive (or the encrypted data is damaged)
        ItemTooLarge,   // item 0 is larger than the bound
        HeaderTooLarge, // the packed header declares more than kSevenZipMaxHeaderSize
        MemoryTooLarge, // a coder asks for more than kSevenZipMaxCoderMemory
        NoItem,         // the archive holds no file
        Failed,         // any other failure of the library
    };
    ESevenZipError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// One use of the library. The library is loaded (once per process and path) by the constructor and
// never unloaded. Objects are cheap; each call creates its own archive object, so calls from several
// threads at once are fine.
class TSevenZip {
public:
    // Throws ESevenZipError (LibraryMissing) when the library cannot be loaded.
    explicit TSevenZip(const std::string& libraryPath = kSevenZipLibrary);

    // Opens the 7z archive held in `archive` with `password` (UTF-8) and returns the exact bytes of
    // its item 0. Any method 7-Zip writes (LZMA, LZMA2, PPMd, BZip2, Deflate, Copy), with encrypted
    // headers or not. Throws ESevenZipError: Damaged, WrongPassword, ItemTooLarge (an item 0 larger
    // than `maxSize`, refused before extraction), HeaderTooLarge (refused before the library sees the
    // archive), MemoryTooLarge (refused before the coder runs: a header's before the library sees the
    // archive, item 0's before extraction), NoItem, Failed.
    std::string ExtractItem0(std::string_view archive, std::string_view password,
                             std::uint64_t maxSize = kSevenZipMaxItemSize) const;

    // A 7z archive of one item named `itemName` (UTF-8) holding `bytes`: method BZip2, level 5, the
    // data encrypted with `password` (AES-256), headers not encrypted. Throws ESevenZipError (Failed).
    std::string PackOneItem(std::string_view itemName, std::string_view bytes,
                            std::string_view password) const;

private:
    const void* library_; // the loaded library's entry points (SevenZip.cpp)
};

} // namespace subvane
