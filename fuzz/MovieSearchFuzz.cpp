// Any bytes as a movie search answer and as a video's file name: the answer is read or refused as
// not XML, the title guess gives some text; nothing else escapes, nothing crashes or leaks.
#include "platform/XmlDocument.h"
#include "ui/TytulZNazwyPliku.h"
#include "ui/WyszukiwanieFilmow.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace subvane;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<TFilmItem> wyniki;
    try {
        CzytajWynikiWyszukiwania(bytes, wyniki);
    } catch (const EXmlParseError&) {
    }
    for (const TFilmItem& film : wyniki) {
        if (SzerokoscGwiazdek(film.ocena, 94) > 94)
            std::abort();
        (void)OpisTytulu(film);
        (void)IkonyLinkow(film);
    }
    if (size < 4096) {
        (void)NazwaSerialu(bytes);
        (void)RokZNazwyPliku(bytes);
        (void)tytul_z_nazwy_pliku(bytes);
    }
    return 0;
}
