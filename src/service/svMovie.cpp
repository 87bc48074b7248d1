#include "service/svMovie.h"

#include "platform/ImageResources.h"
#include "service/ServicePicture.h"

#include <algorithm>
#include <cmath>

namespace subvane {

const TLinkSerwisInfo& LinkSerwisInfo(TLinkSerwis serwis) {
    for (const auto& info : kDirectLinks)
        if (info.serwis == serwis)
            return info;
    return kDirectLinks[0]; // unreachable: every enumerator has its row
}

int GwiazdkiSzerokosc(double srednia) {
    double v = srednia * 15;
    if (!(v > 0))
        return 0;
    if (v >= 150)
        return 150;
    double whole = std::floor(v);
    double rest = v - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2) != 0))
        whole += 1;
    return static_cast<int>(whole);
}

TsvMovie::TsvMovie(std::string_view XMLtxt) {
    TXmlDocument doc(XMLtxt);
    LoadFromElement(doc.TopLevel("result"));
}

void TsvMovie::LoadFromElement(const TXmlElement& result) {
    const TXmlElement movie = result.Child("movie");
    if (!movie)
        return;
    // The status decides `wczytano`; everything else is read whatever it says.
    wczytano = movie.Child("status").Text() == "success";

    if (const TXmlElement cover = movie.Child("cover")) {
        const std::string bytes = DecodeBase64(cover.Text());
        Okladka.LoadFromBytes(bytes.empty() ? std::string_view(BrakOkladkiJpeg()) : std::string_view(bytes),
                              kOkladkaLimits);
    }

    movie.ReadText("id", id);
    movie.ReadText("title", film_tytul);
    movie.Child("other_titles").ReadText("other_0", tytul_org);
    movie.Child("country").ReadText("pl", kraj);
    movie.Child("genre").ReadText("pl", gatunek);
    movie.ReadText("year", rok);
    if (const TXmlElement series = movie.Child("tv_series"))
        serial = series.Text() == "1";
    const TXmlElement links = movie.Child("direct_links");
    for (const auto& link : kDirectLinks)
        links.ReadText(link.element, Linki[link.serwis]);
    movie.ReadInt32("rating", film_ocena);
    movie.ReadInt32("votes", film_glosy);
    if (film_glosy > 0)
        film_ocena_srednia = static_cast<double>(film_ocena) / film_glosy;
    const TXmlElement association = movie.Child("file_assocation"); // sic: the service's spelling
    association.ReadText("nick", PrzypisalNick);
    association.ReadText("date", PrzypisanoData);
}

std::optional<TRgbImage> TsvMovie::okladka_z_ocena() const {
    if (Okladka.Empty())
        return std::nullopt;
    constexpr int kWidth = 150, kHeight = 200, kCoverHeight = 165, kStripHeight = 35;
    TRgbImage image(kWidth, kHeight, TRgb{0, 0, 0});
    CopyRect(image, 0, 0, Stretch(Okladka.Bitmap(), kWidth, kCoverHeight), 0, 0, kWidth, kCoverHeight);
    CopyRect(image, 0, kCoverHeight, GwiazdkiFull(), 0, 0, GwiazdkiSzerokosc(film_ocena_srednia),
             kStripHeight);
    return image;
}

} // namespace subvane
