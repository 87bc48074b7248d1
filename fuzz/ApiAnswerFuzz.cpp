// Any bytes as the body of an answer to a request that asks for every operation: the client's reader
// either fills its results or raises one of the records' own clear errors; nothing else escapes,
// nothing crashes or leaks.
#include "platform/Image.h"
#include "platform/SevenZip.h"
#include "platform/XmlDocument.h"
#include "service/ApiSubvane.h"
#include "settings/Settings.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace subvane;

// Every bit that reads a part of the answer.
constexpr std::int32_t kEveryMode = 0x1 | 0x2 | 0x4 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200 | 0x400 |
                                    0x800 | 0x1000 | 0x2000 | 0x10000 | 0x20000 | 0x40000 | 0x80000 |
                                    0x100000 | 0x200000 | 0x400000 | 0x800000 | 0x1000000 | 0x2000000 |
                                    0x10000000;

class Reader : public TApiSubvane {
public:
    using TApiSubvane::ReadAnswer;
};

// The defaults of the settings (the download password among them), in a folder of the fuzzer's own.
struct Settings {
    Settings() {
        folder = std::filesystem::temp_directory_path() / ("subvane-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        OpenSettingsFiles(folder);
    }
    ~Settings() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Settings settings;
    Reader api;
    api.flag = kEveryMode;
    api.Setclient_ver("1.2.3.4");
    try {
        const bool ok = api.ReadAnswer(std::string(reinterpret_cast<const char*>(data), size));
        // A successful call always had a "result" without "error", and made the records asked for (the
        // account's only when the answer speaks of it).
        if (ok && (!api.ResponseError.empty() || !api.movie || !api.banner || !api.updateInfo ||
                   !api.waiting4moderate))
            std::abort();
        if (api.AdditionalMessage.Available && api.AdditionalMessage.UrlLocation.size() <= 12)
            std::abort();
        if (api.waiting4moderate &&
            api.waiting4moderate->napisy != static_cast<std::int32_t>(api.waiting4moderate->NapisyLst.size()))
            std::abort();
    } catch (const ETextConvertError&) {
    } catch (const EImageError&) {
    } catch (const ESevenZipError&) {
    }
    return 0;
}
