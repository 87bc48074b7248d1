#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Reading a 7z archive's headers before 7-Zip's library sees the archive, from the format's own
// description (7zFormat.txt of the p7zip documentation). Used only by SevenZip.cpp.
namespace subvane::sevenzip {

// The archive's next header (the header proper, or the description of a packed one) when the start
// header and the next header's CRC check out; nullopt for anything else.
std::optional<std::string_view> NextHeader(std::string_view archive);

// How many bytes the library unpacks while it opens an archive with this next header: the declared
// unpacked sizes of a packed ("encoded") header and of a plain header's additional streams, summed.
// 0 for a plain header without additional streams; nullopt when the header cannot be read.
std::optional<std::uint64_t> HeaderUnpackSize(std::string_view nextHeader);

} // namespace subvane::sevenzip
