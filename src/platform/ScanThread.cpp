#include "platform/ScanThread.h"

#include "platform/MainThread.h"

namespace subvane {

TScanThread::TScanThread(TBody body, std::function<void()> onEnd) {
    thread_ = std::thread([this, body = std::move(body), onEnd = std::move(onEnd)]() mutable {
        try {
            body(*this);
        } catch (...) {
            // the body reports its own failures; the end is announced all the same
        }
        Post(std::move(onEnd));
    });
}

TScanThread::~TScanThread() {
    *alive_ = false;
    stop_ = true;
    thread_.join();
}

void TScanThread::Post(std::function<void()> fn) {
    MainThread::Queue([alive = alive_, fn = std::move(fn)] {
        if (*alive && fn)
            fn();
    });
}

} // namespace subvane
