// Any bytes as the desktop's files the integration check reads: a desktop entry or action file, a
// Thunar uca.xml and a GNOME Files script. The readers must not crash, and a list of Thunar actions
// that takes new ones keeps its own and gains exactly those.
#include "platform/FileManagerActions.h"
#include "platform/KeyFile.h"
#include "platform/ThunarActions.h"
#include "platform/XmlDocument.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace subvane;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TKeyFile keys = TKeyFile::Parse(text);
    for (std::string_view group : {"Desktop Entry", "Nemo Action", "X-Action-Profile film"})
        for (const auto& key : keys.Keys(group)) {
            keys.List(group, key);
            keys.String(group, key);
        }
    ScriptPrograms(text);
    try {
        const std::size_t own = ReadThunarActions(text).size();
        const TThunarAction added{"id",      "Znajdź & <dopasuj>", "napisy", "napisy %f -pobierz", "",
                                  {"*.avi"}, {"video-files"}};
        if (ReadThunarActions(AddThunarActions(text, {added})).size() != own + 1)
            std::abort();
    } catch (const EXmlParseError&) {
        // not a list of actions, or one that cannot take new ones: refused
    }
    return 0;
}
