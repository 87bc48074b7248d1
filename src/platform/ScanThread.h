#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace subvane {

// A thread that walks something (a folder tree) and hands what it finds to the main thread, in the
// order found and without waiting for it (MainThread::Queue):
//
//     TScanThread scan([](TScanThread& t) { ... t.Post([=] { Show(item); }); ... },   // its thread
//                      [] { Finished(); });                                           // main thread
//
// `onEnd` runs on the main thread after everything the body handed over. Stop (on the main thread)
// tells the body to end and drops what it hands over from then on; destroying the object does the
// same and waits for the thread, so nothing handed over outlives the receiver it talks to. A folder
// scan on this thread (TFileSearcher) sees the stop by itself and ends at its next folder or file.
class TScanThread {
public:
    using TBody = std::function<void(TScanThread& thread)>;

    TScanThread(TBody body, std::function<void()> onEnd);
    ~TScanThread();
    TScanThread(const TScanThread&) = delete;
    TScanThread& operator=(const TScanThread&) = delete;

    // From the body: `fn` runs on the main thread unless the scan was stopped first.
    void Post(std::function<void()> fn);
    // Main thread: nobody listens any more.
    void Stop();
    // True once stopped: the body should end as soon as it can.
    bool StopRequested() const { return stop_; }

private:
    const std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// True on the thread of a TScanThread that was stopped.
bool ScanStopRequested();

} // namespace subvane
