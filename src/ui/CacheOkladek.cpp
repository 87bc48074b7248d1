#include "ui/CacheOkladek.h"

#include "platform/BackgroundWork.h"
#include "platform/ImageResources.h"
#include "platform/Launcher.h"
#include "service/ServicePicture.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace subvane {
namespace {

// Decoded no smaller than the kept size, and never larger than a picture from the service may be.
constexpr TJpegLimits kDekodowanie{kOkladkaSzerokosc, kOkladkaWysokosc, kMaxServicePicturePixels,
                                   kMaxServicePictureMemory};

TRgbImage Zmiesc(TRgbImage picture) {
    const double scale = std::min({1.0, double(kOkladkaSzerokosc) / std::max(1, picture.Width()),
                                   double(kOkladkaWysokosc) / std::max(1, picture.Height())});
    if (scale >= 1.0)
        return picture;
    const auto side = [scale](int length) {
        return std::max(1, static_cast<int>(std::lround(length * scale)));
    };
    return Stretch(picture, side(picture.Width()), side(picture.Height()));
}

} // namespace

TRgbImage OkladkaZDanych(std::string_view bytes) {
    try {
        return Zmiesc(DecodeJpeg(bytes, kDekodowanie));
    } catch (const EImageError&) {
        return Zmiesc(DecodeJpeg(BrakOkladkiJpeg()));
    }
}

TCache_okladek::TCache_okladek(THttpGet get) : get_(std::move(get)) {}

TCache_okladek::~TCache_okladek() {
    for (auto& [url, fetch] : running_)
        fetch.request_stop(); // their ends never run
}

const TRgbImage* TCache_okladek::zwroc_okladke(const std::string& url) {
    if (url.empty())
        return nullptr;
    if (auto it = entries_.find(url); it != entries_.end())
        return it->second.okladka.Empty() ? nullptr : &it->second.okladka;
    Tokladka& entry = entries_[url];
    order_.push_back(url);
    if (order_.size() > kMaxOkladek) {
        const std::string oldest = std::move(order_.front());
        order_.pop_front();
        entries_.erase(oldest);
        queue_.erase(std::remove(queue_.begin(), queue_.end(), oldest), queue_.end());
    }
    if (!IsWebAddress(url))
        return nullptr;
    entry.czeka = true;
    if (!running_.count(url)) // a fetch of a dropped entry still running fills this one
        queue_.push_back(url);
    Uruchom();
    return nullptr;
}

int TCache_okladek::OkladkaIndex(const std::string& url) const {
    const auto it = std::find(order_.begin(), order_.end(), url);
    return it == order_.end() ? -1 : static_cast<int>(it - order_.begin());
}

bool TCache_okladek::Pobiera(const std::string& url) const {
    const auto it = entries_.find(url);
    return it != entries_.end() && it->second.czeka;
}

void TCache_okladek::Uruchom() {
    while (running_.size() < kMaxPobieranOkladek && !queue_.empty()) {
        std::string url = std::move(queue_.front());
        queue_.pop_front();
        auto okladka = std::make_shared<std::optional<TRgbImage>>();
        running_[url] = RunInBackground(
            [get = get_, url, okladka](std::stop_token stop) {
                const THttpAnswer answer =
                    get(url, [&stop](std::uint64_t, std::uint64_t) { return !stop.stop_requested(); });
                if (answer.Ok())
                    *okladka = OkladkaZDanych(answer.body);
            },
            [this, url, okladka] { Pobrano(url, *okladka); });
    }
}

void TCache_okladek::Pobrano(const std::string& url, const std::optional<TRgbImage>& okladka) {
    running_.erase(url);
    if (auto it = entries_.find(url); it != entries_.end()) {
        it->second.czeka = false;
        if (okladka)
            it->second.okladka = *okladka;
    }
    Uruchom();
}

} // namespace subvane
