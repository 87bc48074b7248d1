// Any name, password and content: what the binding packs, it reads back byte for byte.
#include "platform/SevenZip.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const subvane::TSevenZip sevenZip;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // [name length][name][password length][password][content]
    auto take = [&](std::size_t limit) {
        if (input.empty())
            return std::string_view();
        std::size_t n = static_cast<unsigned char>(input[0]) % limit;
        input.remove_prefix(1);
        std::string_view part = input.substr(0, n);
        input.remove_prefix(part.size());
        return part;
    };
    std::string_view name = take(64);
    std::string_view password = take(24);
    if (name.empty())
        name = "napisy.txt";
    std::string archive;
    try {
        archive = sevenZip.PackOneItem(name, input, password);
    } catch (const subvane::ESevenZipError& e) {
        std::fprintf(stderr, "packing failed: %s\n", e.what());
        std::abort();
    }
    if (sevenZip.ExtractItem0(archive, password) != input)
        std::abort();
    return 0;
}
