// Any bytes as a subtitle file: decoding, recognition, units, clean-up steps and the facts must not
// crash or run into undefined behaviour. The first byte picks the frame rate (0 included). Each
// recogniser's quick match finding must find what the plain search through the text finds.
#include "settings/Settings.h"
#include "subtitles/svNapisy.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

subvane::TDopasowania PlainSearch(const subvane::TPattern& pattern, std::string_view text) {
    subvane::TRegex regex(pattern.PatternStr, pattern.Options);
    subvane::TDopasowania found;
    found.groups = regex.GroupCount() + 1;
    regex.ForEachMatch(text, [&](const subvane::TRegex::TMatch& m) {
        for (int g = 0; g < found.groups; ++g) {
            found.offsets.push_back(static_cast<std::uint32_t>(m.Begin(g)));
            found.offsets.push_back(static_cast<std::uint32_t>(std::max(m.Begin(g), m.End(g))));
        }
        ++found.count;
    });
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool settings = [] {
        char folder[] = "/tmp/subvane-fuzz-XXXXXX";
        subvane::OpenSettingsFiles(::mkdtemp(folder));
        return true;
    }();
    (void)settings;
    if (size == 0)
        return 0;
    const double rates[] = {23.976, 25, 0, 29.97};
    subvane::TNapisy napisy(rates[data[0] % 4]);
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 4) {
        std::istringstream stream(bytes);
        napisy.LoadFromStream(stream);
    } else {
        napisy.LoadFromBytes(bytes);
    }
    if (napisy.hash.size() != 32)
        std::abort();
    if (napisy.TypNapisow() == subvane::tnUnknown && !napisy.UNP().empty())
        std::abort();
    std::vector<std::uint32_t> lineStarts;
    for (const auto& pattern : napisy.Patterns()) {
        auto quick = subvane::napisy_detail::Dopasuj(pattern, napisy.Orginal(), lineStarts);
        auto plain = PlainSearch(pattern, napisy.Orginal());
        if (quick.count != plain.count || quick.offsets != plain.offsets)
            std::abort();
    }
    (void)napisy.czas_trwania_msec();
    (void)napisy.czas_trwania_sformatowany();
    (void)napisy.StopkaIstnieje();
    (void)napisy.jezyk();
    (void)napisy.autor();
    return 0;
}
