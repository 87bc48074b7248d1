#pragma once

#include "platform/Image.h"
#include "platform/XmlDocument.h"

#include <string>
#include <string_view>

namespace subvane {

enum TTypBannera { tbUnknown = 0, tbFlash = 1, tbImage = 2 };

// "tbUnknown", "tbFlash", "tbImage".
std::string_view TypBanneraName(TTypBannera typ);

// The advertisement of an answer (unit svBanner): "result"/"adverstiment" (the service's spelling).
class TsvBanner {
public:
    TsvBanner() = default;
    // create(XMLtxt): throws EXmlParseError for an answer that is not well-formed and EImageError for
    // a "banner_content" that is not a JPEG.
    explicit TsvBanner(std::string_view XMLtxt);

    // Reads the advertisement from the answer's "result" element; the entry point for a client that
    // already holds the document. Same errors as the constructor.
    void LoadFromElement(const TXmlElement& result);

    TTypBannera TypBannera = tbUnknown;
    TJpegImage image; // picture of an image advertisement
    std::string ImageTargetLink;
    std::string FlashLocationURL;
};

} // namespace subvane
