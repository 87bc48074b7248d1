#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace subvane::devserver {

// The devserver's 7z packing and unpacking, behind two functions so the implementation can change
// without touching the answers. For now it runs the `7z` command (p7zip-full): an argument list, no
// shell, the password on its standard input (never on its command line), files in a private
// temporary folder that is removed afterwards.

class EArchiveError : public std::runtime_error {
public:
    enum class Kind { WrongPassword, Damaged, TooLarge, Failed };
    EArchiveError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// A 7z archive holding one item named `itemName` (a plain file name) with `bytes`, its data
// encrypted with `password`. Throws EArchiveError (Failed).
std::string PackArchive(std::string_view itemName, std::string_view bytes, std::string_view password);

// The bytes of item 0 of a 7z archive opened with `password`. Throws EArchiveError: WrongPassword,
// Damaged (not a 7z archive, cut short, no item), TooLarge (item 0 over `maxSize`, refused before it
// is unpacked), Failed.
std::string ExtractFirstItem(std::string_view archive, std::string_view password, std::size_t maxSize);

} // namespace subvane::devserver
