#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Reading a 7z archive's headers before 7-Zip's library sees the archive, from the format's own
// description (7zFormat.txt of the p7zip documentation). Used by SevenZip.cpp.
namespace subvane::sevenzip {

// The archive's next header (the header proper, or the description of a packed one) when the start
// header and the next header's CRC check out; nullopt for anything else.
std::optional<std::string_view> NextHeader(std::string_view archive);

// What the library spends while it opens an archive with this next header, from the folders of a
// packed ("encoded") header and of a plain header's additional streams.
struct THeaderDemands {
    std::uint64_t unpackSize = 0;  // their declared unpacked sizes, summed (0 for a plain header alone)
    std::uint64_t coderMemory = 0; // the most memory one of their coders asks for (CoderMemory)
};
// nullopt when the header cannot be read.
std::optional<THeaderDemands> HeaderDemands(std::string_view nextHeader);

// The memory a coder takes before it decodes a byte, from its method id and properties as a folder of
// the archive gives them: the dictionary of LZMA and LZMA2, the model of PPMd; 0 for the coders that
// need little (BZip2, Deflate, AES, the filters).
std::uint64_t CoderMemory(std::string_view methodId, std::string_view properties);

// The same for an item, from the library's description of its method ("LZMA2:24 7zAES:19",
// "PPMD:o6:mem192m", "LZMA:3m:lc4": a bare number n is 2^n bytes), which is all there is to read
// before extraction when the archive's headers are encrypted: the most memory one of the coders
// asks for; nullopt when the size of a coder that needs memory cannot be read.
std::optional<std::uint64_t> MethodMemory(std::string_view method);

} // namespace subvane::sevenzip
