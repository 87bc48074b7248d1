#pragma once

#include "platform/Image.h"
#include "ui/WyszukiwanieFilmow.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace subvane {

// No cover picture is read beyond this size.
inline constexpr std::size_t kMaxOkladkaBytes = std::size_t{2} << 20;

// Downloads one cover on a thread of its own. A download that arrives but is not a JPEG gives the
// "BrakOkladki" picture; a failed one gives no picture. `koniec` is handed to the main thread when
// the thread has ended; the object must outlive it, and its destructor waits for the thread.
class TThread_pobierz_okladke {
public:
    TThread_pobierz_okladke(std::string url, THttpGet get);
    ~TThread_pobierz_okladke();
    TThread_pobierz_okladke(const TThread_pobierz_okladke&) = delete;
    TThread_pobierz_okladke& operator=(const TThread_pobierz_okladke&) = delete;

    void Start(std::function<void()> koniec);
    // Breaks off the download (the program is closing).
    void Terminate() { terminated_ = true; }
    void Wait();

    const std::string url;
    TJpegImage okladka; // read after `koniec`; empty when the download failed

private:
    THttpGet get_;
    std::atomic<bool> terminated_{false};
    std::thread thread_;
};

// The covers of search matches, kept for the whole run (never removed, never refreshed, nothing on
// disk). Main thread only. Each address is downloaded once, by one thread.
class TCache_okladek {
public:
    explicit TCache_okladek(THttpGet get = ZwyklePobieranie(kMaxOkladkaBytes));
    ~TCache_okladek();
    TCache_okladek(const TCache_okladek&) = delete;
    TCache_okladek& operator=(const TCache_okladek&) = delete;

    // The picture for `url`, or null: for an empty address, while its download runs, after a failed
    // download, and for an address that is not http or https (never fetched). An unknown address gets
    // an entry and its download starts.
    const TJpegImage* zwroc_okladke(const std::string& url);
    // Index of the entry for exactly `url`, or -1.
    int OkladkaIndex(const std::string& url) const;
    // True while the download of `url` runs.
    bool Pobiera(const std::string& url) const;

private:
    struct Tokladka {
        std::string url;
        TJpegImage okladka;
    };
    void Pobrano(TThread_pobierz_okladke* thread);

    THttpGet get_;
    std::vector<Tokladka> entries_;
    std::vector<std::unique_ptr<TThread_pobierz_okladke>> threads_;
    std::shared_ptr<TCache_okladek*> self_; // queued hand-overs find the cache through this, or none
};

} // namespace subvane
