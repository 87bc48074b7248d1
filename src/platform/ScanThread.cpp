#include "platform/ScanThread.h"

#include "platform/MainThread.h"

namespace subvane {
namespace {

thread_local const std::atomic<bool>* tStop = nullptr; // the stop flag of this thread's scan

} // namespace

TScanThread::TScanThread(TBody body, std::function<void()> onEnd) {
    thread_ = std::thread([this, body = std::move(body), onEnd = std::move(onEnd)]() mutable {
        tStop = &stop_;
        try {
            body(*this);
        } catch (...) {
            // the body reports its own failures; the end is announced all the same
        }
        Post(std::move(onEnd));
        tStop = nullptr;
    });
}

TScanThread::~TScanThread() {
    Stop();
    thread_.join();
}

void TScanThread::Stop() {
    *alive_ = false;
    stop_ = true;
}

void TScanThread::Post(std::function<void()> fn) {
    MainThread::Queue([alive = alive_, fn = std::move(fn)] {
        if (*alive && fn)
            fn();
    });
}

bool ScanStopRequested() {
    return tStop && *tStop;
}

} // namespace subvane
