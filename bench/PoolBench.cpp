// Tasks per second through a pool of 3 workers (3 spare, so no thread is created during the run) whose
// ExecuteTask does nothing but DoneTask, while the main thread drains the pool's events. Every microsecond
// per task is the pool's own overhead: AddTask, the manager's passes, hand-out, the clones of the event
// firing, the waits for the main thread and the manager, removal and owner counting.
//
// Arguments: 0 = tasks without events; 1 = OnStart and OnDone (two waits for the main thread per task);
// 2 = as 1, plus an owner with a progress closure (one more queued main-thread call per task).
// Counters: us_per_task (wall time per task) and cpu_us_per_task (CPU time of the whole process per task).
// BM_SynchronizeRoundTrip is the cost of one MainThread::Synchronize from another thread, for comparison.
#include "platform/MainThread.h"
#include "pool/ThreadPool.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

namespace {

using namespace subvane;

constexpr int kTasksPerIteration = 1000;

std::atomic<long> gExecuted{0};

class TBenchTask : public TPoolTask {
public:
    using TPoolTask::TPoolTask;
    std::unique_ptr<TPoolTask> Create(const void* owner) const override {
        return std::make_unique<TBenchTask>(owner);
    }
};

class TBenchWorker : public TPoolWorker {
public:
    using TPoolWorker::TPoolWorker;

protected:
    void ExecuteTask() override {
        DoneTask(true);
        gExecuted.fetch_add(1);
    }
};

class TBenchManager : public TPoolManagerOf<TBenchManager, TBenchWorker> {};

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_PoolTasks(benchmark::State& state) {
    const auto variant = state.range(0);
    TBenchManager* manager = TBenchManager::Create();
    manager->SetConcurrentWorkersCount(3);
    manager->SetSpareWorkersCount(3);
    static const int ownerId = 0;
    const void* owner = variant == 2 ? &ownerId : nullptr;
    long progressEvents = 0;
    if (owner)
        manager->RegisterOwner(
            owner, [&](const void*, float) { ++progressEvents; }, nullptr);

    long done = 0;
    const double cpuStart = ProcessCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const long target = gExecuted.load() + kTasksPerIteration;
        done = 0;
        for (int i = 0; i < kTasksPerIteration; ++i) {
            auto task = std::make_unique<TBenchTask>(owner);
            if (variant >= 1) {
                task->SetOnStart([](TPoolTask&) {});
                task->SetOnDone([&done](TPoolTask&) { ++done; });
            }
            manager->AddTask(std::move(task));
        }
        if (variant == 0) {
            while (gExecuted.load() < target)
                MainThread::CheckSynchronize(1);
        } else {
            while (done < kTasksPerIteration)
                MainThread::CheckSynchronize(1);
        }
    }
    const double cpu = ProcessCpuSeconds() - cpuStart;
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
    const auto tasks = static_cast<double>(state.iterations()) * kTasksPerIteration;
    state.SetItemsProcessed(static_cast<int64_t>(tasks));
    state.counters["us_per_task"] = wall.count() * 1e6 / tasks;
    state.counters["cpu_us_per_task"] = cpu * 1e6 / tasks;
    if (owner)
        state.counters["progress_events"] = static_cast<double>(progressEvents);

    manager->Terminate();
    while (TPoolThread::RunningCount() > 0)
        MainThread::CheckSynchronize(1);
    MainThread::CheckSynchronize(0);
}

void BM_SynchronizeRoundTrip(benchmark::State& state) {
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    std::atomic<long> calls{0};
    std::thread caller([&] {
        while (!stop.load()) {
            MainThread::Synchronize([] {});
            calls.fetch_add(1);
        }
        finished = true;
    });
    for (auto _ : state) {
        const long before = calls.load();
        while (calls.load() < before + 1000)
            MainThread::CheckSynchronize(1);
    }
    stop = true;
    while (!finished.load())
        MainThread::CheckSynchronize(1);
    caller.join();
    state.SetItemsProcessed(state.iterations() * 1000);
}

} // namespace

BENCHMARK(BM_PoolTasks)->Arg(0)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SynchronizeRoundTrip)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
