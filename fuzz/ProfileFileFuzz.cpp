// Any bytes as an INI file: reading every kind of value and writing must not crash.
#include "platform/ProfileFile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path path = [] {
        char folder[] = "/tmp/subvane-fuzz-XXXXXX";
        return std::filesystem::path(::mkdtemp(folder)) / "fuzz.ini";
    }();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    subvane::TProfileFile ini(path);
    for (const auto& section : {"opcje", "kolejka", "user"}) {
        for (const auto& key : ini.ReadSection(section)) {
            ini.ReadString(section, key, "");
            ini.ReadInteger(section, key, 0);
            ini.ReadBool(section, key, false);
        }
    }
    ini.WriteString("opcje", "jezyk", "1");
    ini.DeleteKey("kolejka", "a");
    if (ini.ReadInteger("opcje", "jezyk", 0) != 1)
        std::abort(); // what was written must read back
    return 0;
}
