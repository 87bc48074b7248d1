#include "ui/CacheOkladek.h"

#include "platform/ImageResources.h"
#include "platform/Launcher.h"
#include "platform/MainThread.h"

#include <algorithm>

namespace subvane {

TThread_pobierz_okladke::TThread_pobierz_okladke(std::string url_, THttpGet get)
    : url(std::move(url_)), get_(std::move(get)) {}

TThread_pobierz_okladke::~TThread_pobierz_okladke() {
    Terminate();
    Wait();
}

void TThread_pobierz_okladke::Wait() {
    if (thread_.joinable())
        thread_.join();
}

void TThread_pobierz_okladke::Start(std::function<void()> koniec) {
    thread_ = std::thread([this, koniec = std::move(koniec)] {
        THttpAnswer answer = get_(url, [this](std::uint64_t, std::uint64_t) { return !terminated_.load(); });
        if (answer.Ok()) {
            try {
                okladka.LoadFromBytes(answer.body);
            } catch (const EImageError&) {
                okladka.LoadFromBytes(BrakOkladkiJpeg());
            }
        }
        MainThread::Queue(koniec);
    });
}

TCache_okladek::TCache_okladek(THttpGet get)
    : get_(std::move(get)), self_(std::make_shared<TCache_okladek*>(this)) {}

TCache_okladek::~TCache_okladek() {
    for (auto& thread : threads_)
        thread->Terminate();
    threads_.clear(); // each waits for its thread
}

const TJpegImage* TCache_okladek::zwroc_okladke(const std::string& url) {
    if (url.empty())
        return nullptr;
    if (int index = OkladkaIndex(url); index >= 0) {
        const TJpegImage& okladka = entries_[static_cast<std::size_t>(index)].okladka;
        return okladka.Empty() ? nullptr : &okladka;
    }
    entries_.push_back({url, {}});
    if (!IsWebAddress(url))
        return nullptr;
    auto thread = std::make_unique<TThread_pobierz_okladke>(url, get_);
    TThread_pobierz_okladke* started = thread.get();
    threads_.push_back(std::move(thread));
    std::weak_ptr<TCache_okladek*> cache = self_;
    started->Start([cache, started] {
        if (auto self = cache.lock(); self && *self)
            (*self)->Pobrano(started);
    });
    return nullptr;
}

int TCache_okladek::OkladkaIndex(const std::string& url) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].url == url)
            return static_cast<int>(i);
    return -1;
}

bool TCache_okladek::Pobiera(const std::string& url) const {
    return std::any_of(threads_.begin(), threads_.end(), [&](const auto& t) { return t->url == url; });
}

void TCache_okladek::Pobrano(TThread_pobierz_okladke* thread) {
    auto it =
        std::find_if(threads_.begin(), threads_.end(), [&](const auto& t) { return t.get() == thread; });
    if (it == threads_.end())
        return;
    thread->Wait();
    if (int index = OkladkaIndex(thread->url); index >= 0)
        entries_[static_cast<std::size_t>(index)].okladka = std::move(thread->okladka);
    threads_.erase(it);
}

} // namespace subvane
