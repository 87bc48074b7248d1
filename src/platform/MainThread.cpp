#include "platform/MainThread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace subvane {
namespace {

// A Synchronize call waiting on its own stack for the main thread.
struct SyncWait {
    std::condition_variable done;
    bool finished = false;
    std::exception_ptr error;
};

struct Entry {
    std::function<void()> fn;
    SyncWait* wait = nullptr; // null for Queue
};

struct Dispatcher {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<Entry> entries;
    std::shared_ptr<const std::function<void()>> wakeHook;
    std::atomic<bool> mainSet{false};
    std::thread::id mainId; // valid when mainSet; written under `mutex`
};

// Never destroyed: background threads may still hand over work while static objects are torn down.
Dispatcher& D() {
    static Dispatcher* d = new Dispatcher;
    return *d;
}

void Wake() {
    std::shared_ptr<const std::function<void()>> hook;
    {
        std::lock_guard lock(D().mutex);
        hook = D().wakeHook;
    }
    if (hook && *hook)
        (*hook)();
}

void Push(Entry entry) {
    {
        std::lock_guard lock(D().mutex);
        D().entries.push_back(std::move(entry));
    }
    D().arrived.notify_all();
    Wake();
}

} // namespace

void MainThread::SetMainThread() {
    std::lock_guard lock(D().mutex);
    D().mainId = std::this_thread::get_id();
    D().mainSet.store(true, std::memory_order_release);
}

bool MainThread::IsMainThread() {
    if (D().mainSet.load(std::memory_order_acquire)) {
        std::lock_guard lock(D().mutex);
        return D().mainId == std::this_thread::get_id();
    }
    return ::gettid() == ::getpid(); // the process's initial thread
}

void MainThread::Synchronize(std::function<void()> fn) {
    if (IsMainThread()) {
        fn();
        return;
    }
    SyncWait wait;
    Push(Entry{std::move(fn), &wait});
    std::unique_lock lock(D().mutex);
    wait.done.wait(lock, [&] { return wait.finished; });
    if (wait.error)
        std::rethrow_exception(wait.error);
}

void MainThread::Queue(std::function<void()> fn) {
    Push(Entry{std::move(fn), nullptr});
}

bool MainThread::CheckSynchronize(int timeoutMs) {
    if (!IsMainThread())
        throw std::logic_error("CheckSynchronize must be called on the main thread");
    auto& d = D();
    std::size_t due;
    {
        std::unique_lock lock(d.mutex);
        if (d.entries.empty() && timeoutMs > 0)
            d.arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [&] { return !d.entries.empty(); });
        due = d.entries.size();
    }
    // One entry at a time, so that a closure may drain again and an exception leaves the rest queued.
    for (std::size_t i = 0; i < due; ++i) {
        Entry entry;
        {
            std::lock_guard lock(d.mutex);
            if (d.entries.empty())
                break; // a nested CheckSynchronize took them
            entry = std::move(d.entries.front());
            d.entries.pop_front();
        }
        if (!entry.wait) {
            entry.fn();
            continue;
        }
        std::exception_ptr error;
        try {
            entry.fn();
        } catch (...) {
            error = std::current_exception();
        }
        entry.fn = nullptr; // its captures may refer to the waiter's stack: gone before the waiter returns
        std::lock_guard lock(d.mutex); // notify under the lock: the waiter's SyncWait lives on its stack
        entry.wait->error = std::move(error); // the waiter holds the only reference and frees it
        entry.wait->finished = true;
        entry.wait->done.notify_one();
    }
    return due > 0;
}

void MainThread::SetWakeHook(std::function<void()> hook) {
    auto shared = hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr;
    std::lock_guard lock(D().mutex);
    D().wakeHook = std::move(shared);
}

std::size_t MainThread::PendingCount() {
    std::lock_guard lock(D().mutex);
    return D().entries.size();
}

} // namespace subvane
