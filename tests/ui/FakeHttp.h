#pragma once

#include "platform/BackgroundWork.h"
#include "platform/MainThread.h"
#include "support/WaitUntil.h"
#include "ui/WyszukiwanieFilmow.h"

#include <gtest/gtest.h>

#include <algorithm>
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
// calls every few milliseconds, as the real client does). It counts the requests under way.
class TFakeHttp {
public:
    TFakeHttp() = default;
    TFakeHttp(const TFakeHttp&) = delete;
    TFakeHttp& operator=(const TFakeHttp&) = delete;
    // Background work may still be inside a request that its owner broke off, or about to enter one:
    // it ends within milliseconds, and must end before the fake goes.
    ~TFakeHttp() {
        EXPECT_TRUE(WaitUntil([this] { return InFlight() == 0 && BackgroundWorkRunning() == 0; },
                              std::chrono::seconds(10)))
            << "a request never ended";
    }

    THttpGet Get() {
        return [this](const std::string& url, const THttpProgress& progress) {
            std::unique_lock lock(mutex_);
            urls_.push_back(url);
            maxInFlight_ = std::max(maxInFlight_, ++inFlight_);
            changed_.notify_all();
            THttpAnswer answer{0, {}, "przerwano"};
            for (;;) {
                if (answers_.count(url)) {
                    answer = answers_[url];
                    break;
                }
                lock.unlock();
                const bool go_on = !progress || progress(0, 0);
                lock.lock();
                if (!go_on)
                    break;
                changed_.wait_for(lock, std::chrono::milliseconds(5));
            }
            --inFlight_;
            changed_.notify_all();
            return answer;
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
    // Requests under way now, and the most there were at once.
    std::size_t InFlight() const {
        std::lock_guard lock(mutex_);
        return inFlight_;
    }
    std::size_t MaxInFlight() const {
        std::lock_guard lock(mutex_);
        return maxInFlight_;
    }
    // Waits (at most 10 s) until `count` requests have been made.
    void WaitForRequests(std::size_t count) {
        ASSERT_TRUE(WaitUntil([&] { return Urls().size() >= count; }, std::chrono::seconds(10)))
            << "requests: " << Urls().size() << " of " << count;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> urls_;
    std::map<std::string, THttpAnswer> answers_;
    std::size_t inFlight_ = 0, maxInFlight_ = 0;
};

// Runs what background work hands to the main thread until `done` holds; fails after 10 s.
template <typename Done> void DrainUntil(Done done) {
    ASSERT_TRUE(PumpUntil(
        done, [] { MainThread::CheckSynchronize(20); }, std::chrono::seconds(10)))
        << "timed out waiting";
}

} // namespace subvane::test
