#include "service/svBanner.h"

#include "service/ServicePicture.h"

namespace subvane {

std::string_view TypBanneraName(TTypBannera typ) {
    switch (typ) {
    case tbFlash:
        return "tbFlash";
    case tbImage:
        return "tbImage";
    default:
        return "tbUnknown";
    }
}

TsvBanner::TsvBanner(std::string_view XMLtxt) {
    TXmlDocument doc(XMLtxt);
    LoadFromElement(doc.TopLevel("result"));
}

void TsvBanner::LoadFromElement(const TXmlElement& result) {
    const TXmlElement advert = result.Child("adverstiment");
    if (!advert)
        return;
    if (const TXmlElement type = advert.Child("type")) {
        const std::string text = type.Text(); // exact and case-sensitive
        TypBannera = text == "flash" ? tbFlash : text == "image" ? tbImage : tbUnknown;
    }
    if (TypBannera == tbFlash) {
        advert.ReadText("flash_location_url", FlashLocationURL);
    } else if (TypBannera == tbImage) {
        advert.ReadText("target_link", ImageTargetLink);
        if (const TXmlElement content = advert.Child("banner_content"))
            image.LoadFromBytes(DecodeBase64(content.Text()), kBanerLimits);
    }
}

} // namespace subvane
