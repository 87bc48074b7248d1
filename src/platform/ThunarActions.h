#pragma once

#include "platform/XdgDirs.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace subvane {

// Thunar's custom actions, the entries it adds to the context menu of files. Thunar keeps them all
// in one file, uca.xml, which it also writes itself when the user edits them.
struct TThunarAction {
    std::string uniqueId;
    std::string name;
    std::string icon;
    std::string command; // %f the first selected file, %F all of them (Thunar quotes each)
    std::string description;
    std::vector<std::string> patterns; // file name patterns, "*" and "?" as wildcards, case-sensitive
    // The kinds of file it is offered for: "directories", "audio-files", "image-files", "text-files",
    // "video-files", "other-files" (any other type).
    std::vector<std::string> fileKinds;
};

// A file of custom actions is small; a bigger one is not read.
inline constexpr std::size_t kMaxThunarActionsSize = std::size_t{1} << 20;

// The file Thunar reads: the user's ($XDG_CONFIG_HOME/Thunar/uca.xml) when there is one, else the first
// of the system's configuration folders that has one; the user's when none has.
std::filesystem::path ThunarActionsFile(const TXdgDirs& dirs);

// The actions of a uca.xml document. Throws EXmlParseError when the text is no such document.
std::vector<TThunarAction> ReadThunarActions(std::string_view document);

// The document with `actions` added after its own: every other byte of it stays as it was. Throws
// EXmlParseError when the text is no uca.xml document in UTF-8, which then must not be replaced.
std::string AddThunarActions(std::string_view document, const std::vector<TThunarAction>& actions);

// The kind Thunar gives a file of that MIME type (never "directories").
std::string_view ThunarFileKind(std::string_view type);

} // namespace subvane
