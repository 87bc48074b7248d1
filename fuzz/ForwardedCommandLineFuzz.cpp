// Any bytes as the command line a second start of the program forwards to the first: the received
// lines and the command read from them never crash, whatever the bytes and the code page make of them.
#include "app/CommandLine.h"
#include "app/SingleInstance.h"
#include "settings/Settings.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool settingsOpened = [] {
        char folder[] = "/tmp/subvane-fuzz-XXXXXX";
        subvane::OpenSettingsFiles(::mkdtemp(folder)); // the code page setting: its default
        return true;
    }();
    (void)settingsOpened;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = subvane::ReceivedLines(bytes);
    const subvane::TCommandLine line = subvane::ParseForwardedCommandLine(lines);
    (void)subvane::HashFromTarget(line.target);
    for (const auto& text : lines)
        if (text.find_first_of("\r\n") != std::string::npos)
            std::abort(); // lines are split at every line end
    return 0;
}
