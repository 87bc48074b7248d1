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
// `onEnd` runs on the main thread after everything the body handed over. Destroying the object (on
// the main thread) tells the body to end (StopRequested), waits for its thread and drops the closures
// the main thread has not run yet, so nothing handed over outlives the receiver it talks to.
class TScanThread {
public:
    using TBody = std::function<void(TScanThread& thread)>;

    TScanThread(TBody body, std::function<void()> onEnd);
    ~TScanThread();
    TScanThread(const TScanThread&) = delete;
    TScanThread& operator=(const TScanThread&) = delete;

    // From the body: `fn` runs on the main thread unless this object is destroyed first.
    void Post(std::function<void()> fn);
    // True once the object is being destroyed: the body should end as soon as it can.
    bool StopRequested() const { return stop_; }

private:
    const std::shared_ptr<bool> alive_ = std::make_shared<bool>(true); // read and written on the main thread
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace subvane
