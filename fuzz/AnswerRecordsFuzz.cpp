// Any bytes as an answer of the service: the XML document and every record that reads answers either
// load or raise their own clear errors; nothing else escapes, nothing crashes or leaks.
#include "platform/Image.h"
#include "platform/XmlDocument.h"
#include "records/svApiFileInfo.h"
#include "records/svApiUserInfo.h"
#include "service/svBanner.h"
#include "service/svMovie.h"
#include "service/svUpdateInfo.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace subvane;

template <class F> void Expected(F&& read) {
    try {
        read();
    } catch (const ETextConvertError&) {
    } catch (const EImageError&) {
    }
}

// Every element, its path and text; a bounded walk.
void Walk(TXmlElement e, int depth) {
    for (int n = 0; e && n < 1000; e = e.NextSibling(), ++n) {
        (void)e.Path();
        (void)e.Text();
        if (depth < 64)
            Walk(e.FirstChild(), depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    TXmlDocument doc;
    try {
        doc.LoadFromBytes(answer);
    } catch (const EXmlParseError&) {
        return 0; // every record would raise the same error
    }
    Walk(doc.DocumentElement(), 0);
    // What is serialised loads again, with the same document element.
    const std::string xml = doc.Xml();
    TXmlDocument again(xml);
    if (again.DocumentElement().Name() != doc.DocumentElement().Name())
        std::abort();

    Expected([&] {
        TsvMovie movie(answer);
        if (auto picture = movie.okladka_z_ocena();
            picture && (picture->Width() != 150 || picture->Height() != 200))
            std::abort();
    });
    Expected([&] { TsvBanner banner(answer); });
    Expected([&] {
        TApiUserInfo user;
        user.LoadFromString(answer);
    });
    for (bool moderator : {false, true})
        Expected([&] {
            TApiFileInfo file;
            file.moderator_mode = moderator;
            file.LoadFromString(xml);
        });
    Expected([&] { TsvUpdateInfo update(answer, "1.2.3.4"); });
    return 0;
}
