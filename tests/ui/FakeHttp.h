#pragma once

#include "platform/MainThread.h"
#include "ui/WyszukiwanieFilmow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace subvane::test {

// An HTTP GET whose answers the test gives, per address, when it wants: a request waits until its
// address has an answer, or until the caller breaks it off through its progress callback (which it
// calls every few milliseconds, as the real client does).
class TFakeHttp {
public:
    THttpGet Get() {
        return [this](const std::string& url, const THttpProgress& progress) {
            std::unique_lock lock(mutex_);
            urls_.push_back(url);
            changed_.notify_all();
            while (!answers_.count(url)) {
                lock.unlock();
                bool go_on = !progress || progress(0, 0);
                lock.lock();
                if (!go_on)
                    return THttpAnswer{0, {}, "przerwano"};
                changed_.wait_for(lock, std::chrono::milliseconds(5));
            }
            return answers_[url];
        };
    }
    void Answer(const std::string& url, THttpAnswer answer) {
        std::lock_guard lock(mutex_);
        answers_[url] = std::move(answer);
        changed_.notify_all();
    }
    void Answer(const std::string& url, long status, const std::string& body) {
        Answer(url, THttpAnswer{status, body, {}});
    }
    std::vector<std::string> Urls() const {
        std::lock_guard lock(mutex_);
        return urls_;
    }
    // Waits (at most 10 s) until `count` requests have been made.
    void WaitForRequests(std::size_t count) {
        std::unique_lock lock(mutex_);
        ASSERT_TRUE(changed_.wait_for(lock, std::chrono::seconds(10), [&] { return urls_.size() >= count; }))
            << "requests: " << urls_.size() << " of " << count;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> urls_;
    std::map<std::string, THttpAnswer> answers_;
};

// Runs what background threads hand to the main thread until `done` holds; fails after 10 s.
template <typename Done> void DrainUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "timed out waiting";
        MainThread::CheckSynchronize(20);
    }
}

} // namespace subvane::test
