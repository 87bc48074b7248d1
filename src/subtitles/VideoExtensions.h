#pragma once

#include <array>
#include <string>
#include <string_view>

namespace subvane {

// Extensions (lower case, no dot) of the video files the program handles, in the order the open
// dialog lists them.
inline constexpr std::array<std::string_view, 32> kVideoExtensions = {
    "asf",  "avi",  "mpg", "mpeg", "mp4",  "m4v",  "mkv", "wmv",  "wm",  "rm",   "rmvb",
    "divx", "xvid", "mov", "mp2",  "mp2v", "mpe",  "ogm", "vob",  "3gp", "3gpp", "ogv",
    "oga",  "ogx",  "ogg", "spx",  "3ivx", "webm", "3g2", "m2ts", "flv", "ts"};

// Extensions whose file beside a video counts as its subtitles, in the order they are tried.
inline constexpr std::array<std::string_view, 4> kSubtitleExtensions = {"txt", "srt", "sub", "sbt"};

// True when the extension (with or without one leading dot, any case) is a video extension.
bool RozszerzenieObslugiwane(std::string_view rozszerzenie);

// "Filmy|*.asf;*.avi;...;*.ts" for the open dialog.
std::string OpenDialogFilter();

} // namespace subvane
