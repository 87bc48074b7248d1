#pragma once

// A concrete pool for the tests: TTestTask (same work = same key), TTestWorker (runs what the task
// asks: wait at a gate, fail, throw, skip DoneTask), TTestManager. The tests run on the process's initial
// thread, which is the main thread, and drain its work by hand.

#include "platform/MainThread.h"
#include "pool/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace subvane::test {

// A gate the worker waits at (checking Canceled()) until the test opens it.
class TGate {
public:
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }
    // True when opened, false when `stop` became true first.
    bool Wait(const std::function<bool()>& stop) {
        std::unique_lock lock(mutex_);
        while (!open_) {
            if (stop())
                return false;
            cv_.wait_for(lock, std::chrono::milliseconds(1));
        }
        return true;
    }
    // Counts the workers that arrived at the gate.
    void Arrive() { arrived_.fetch_add(1); }
    int Arrived() const { return arrived_.load(); }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
    std::atomic<int> arrived_{0};
};

inline std::atomic<int>& LiveTestTasks() {
    static std::atomic<int> live{0};
    return live;
}

class TTestTask : public TPoolTask {
public:
    enum class Mode { Succeed, Fail, Throw, DoneThenThrow, NoDone };

    explicit TTestTask(const void* owner = nullptr, std::string taskKey = {})
        : TPoolTask(owner), key(std::move(taskKey)) {
        LiveTestTasks().fetch_add(1);
    }
    ~TTestTask() override {
        if (slowToDestroy) // like a task whose results hold a library's objects
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        LiveTestTasks().fetch_sub(1);
    }

    std::string key;
    Mode mode = Mode::Succeed;
    bool slowToDestroy = false;
    std::shared_ptr<TGate> gate;
    std::function<void()> work;                   // extra work on the worker thread, before DoneTask
    std::function<void(TPoolManager&)> afterDone; // on the worker thread, after DoneTask returned
    // Results, written by the worker into its context task.
    int executions = 0;
    bool sawCancel = false;
    std::thread::id workerThread;

    std::unique_ptr<TPoolTask> Create(const void* owner) const override {
        return std::make_unique<TTestTask>(owner);
    }
    void Assign(const TPoolTask& source) override {
        TPoolTask::Assign(source);
        const auto& s = static_cast<const TTestTask&>(source);
        key = s.key;
        mode = s.mode;
        slowToDestroy = s.slowToDestroy;
        gate = s.gate;
        work = s.work;
        afterDone = s.afterDone;
    }
    bool IsTheSame(const TPoolTask& other) const override {
        const auto* o = dynamic_cast<const TTestTask*>(&other);
        return o && !key.empty() && o->key == key;
    }
};

inline std::atomic<int>& TotalExecutions() {
    static std::atomic<int> n{0};
    return n;
}

class TTestWorker : public TPoolWorker {
public:
    using TPoolWorker::TPoolWorker;

    // Public views for the tests.
    bool IsCanceled() const { return Canceled(); }

protected:
    void ExecuteTask() override {
        auto& task = ContextTask<TTestTask>();
        task.executions++;
        task.workerThread = std::this_thread::get_id();
        TotalExecutions().fetch_add(1);
        if (task.gate) {
            task.gate->Arrive();
            task.gate->Wait([this] { return Canceled(); });
        }
        if (task.work)
            task.work();
        task.sawCancel = Canceled();
        const auto afterDone = task.afterDone; // the context task is off limits after DoneTask
        switch (task.mode) {
        case TTestTask::Mode::Succeed:
            DoneTask(!task.sawCancel);
            break;
        case TTestTask::Mode::Fail:
            DoneTask(false);
            break;
        case TTestTask::Mode::Throw:
            throw std::runtime_error("ExecuteTask failed");
        case TTestTask::Mode::DoneThenThrow:
            DoneTask(true);
            throw std::runtime_error("after DoneTask");
        case TTestTask::Mode::NoDone:
            break;
        }
        if (afterDone)
            afterDone(Owner());
    }
};

class TTestManager : public TPoolManagerOf<TTestManager, TTestWorker> {
public:
    // With a gate, the manager thread waits until it opens before its first pass.
    explicit TTestManager(std::shared_ptr<TGate> gate = nullptr) : startGate(std::move(gate)) {}

    const std::shared_ptr<TGate> startGate;

protected:
    void InitializeThread() override {
        if (startGate)
            startGate->Wait([] { return false; });
        TPoolManager::InitializeThread();
    }
};

// Runs the main thread's queue until `done` holds; false after `timeoutMs`.
inline bool DrainUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        MainThread::CheckSynchronize(2);
    }
    return true;
}

// Runs the main thread's queue for `ms` milliseconds.
inline void DrainFor(int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline)
        MainThread::CheckSynchronize(1);
}

// Ends a manager made with Create and waits (draining) until every pool thread has gone.
inline void EndManager(TPoolManager* manager) {
    manager->Terminate();
    ASSERT_TRUE(DrainUntil([] { return TPoolThread::RunningCount() == 0; })) << "pool threads did not end";
    MainThread::CheckSynchronize(0);
}

} // namespace subvane::test
