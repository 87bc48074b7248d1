#pragma once

#include "platform/Image.h"
#include "ui/WyszukiwanieFilmow.h"

#include <deque>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>

namespace subvane {

// No cover picture is read beyond this size.
inline constexpr std::size_t kMaxOkladkaBytes = std::size_t{2} << 20;
// The covers kept at most (the oldest goes first and is fetched again when asked for), the fetches
// that run at once (the others wait their turn), and the largest a cover is kept: the largest any
// window shows it (the result balloon).
inline constexpr std::size_t kMaxOkladek = 500;
inline constexpr std::size_t kMaxPobieranOkladek = 4;
inline constexpr int kOkladkaSzerokosc = 150;
inline constexpr int kOkladkaWysokosc = 200;

// A cover as the cache keeps it: the picture scaled down (its shape kept) to fit 150×200; the
// "BrakOkladki" picture for data that is no JPEG.
TRgbImage OkladkaZDanych(std::string_view bytes);

// The covers of search matches, in memory only. Main thread only. Each address is fetched by one of
// at most kMaxPobieranOkladek background fetches, never by two at once; a failed fetch is not tried
// again while its entry is kept.
class TCache_okladek {
public:
    explicit TCache_okladek(THttpGet get = ZwyklePobieranie(kMaxOkladkaBytes));
    // Fetches still running are broken off.
    ~TCache_okladek();
    TCache_okladek(const TCache_okladek&) = delete;
    TCache_okladek& operator=(const TCache_okladek&) = delete;

    // The picture for `url`, or null: for an empty address, while its fetch waits or runs, after a
    // failed fetch, and for an address that is not http or https (never fetched). An unknown address
    // gets an entry and its fetch is queued.
    const TRgbImage* zwroc_okladke(const std::string& url);
    // Index of the entry for exactly `url` among those kept, oldest first, or -1.
    int OkladkaIndex(const std::string& url) const;
    // True while the fetch of `url` waits or runs.
    bool Pobiera(const std::string& url) const;
    // Fetches running now.
    std::size_t Pobierane() const { return running_.size(); }

private:
    struct Tokladka {
        TRgbImage okladka;
        bool czeka = false; // its fetch waits or runs
    };
    void Uruchom();
    void Pobrano(const std::string& url, const std::optional<TRgbImage>& okladka);

    THttpGet get_;
    std::unordered_map<std::string, Tokladka> entries_;
    std::deque<std::string> order_;                   // the kept addresses, oldest first
    std::deque<std::string> queue_;                   // addresses waiting for a fetch
    std::map<std::string, std::stop_source> running_; // fetches running, by address
};

} // namespace subvane
