// Any bytes as the command line a second start of the program forwards to the first, read both ways
// the main window takes texts: from the program's own processes (texts each ended by a zero byte) and
// from other programs (lines in the ANSI code page). The texts and the command read from them never
// crash, and the own form gives back exactly the texts that were sent.
#include "app/CommandLine.h"
#include "app/SingleInstance.h"
#include "settings/Settings.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace {

void Read(const std::vector<std::string>& texts) {
    const subvane::TCommandLine line = subvane::ParseForwardedCommandLine(texts);
    (void)subvane::HashFromTarget(line.target);
    if (!line.target.empty() && std::find(texts.begin(), texts.end(), line.target) == texts.end())
        std::abort(); // the target is one whole text, never a part of one
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool settingsOpened = [] {
        char folder[] = "/tmp/subvane-fuzz-XXXXXX";
        subvane::OpenSettingsFiles(::mkdtemp(folder)); // the code page setting: its default
        return true;
    }();
    (void)settingsOpened;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const auto lines = subvane::ReceivedText(0, bytes);
    for (const auto& text : *lines)
        if (text.find_first_of("\r\n") != std::string::npos)
            std::abort(); // lines are split at every line end
    Read(*lines);

    const auto texts = subvane::ReceivedText(subvane::kTextUtf8, bytes);
    if (subvane::SplitForwardedText(subvane::ForwardedText(*texts)) != *texts)
        std::abort(); // what is sent arrives as it was
    Read(*texts);
    return 0;
}
