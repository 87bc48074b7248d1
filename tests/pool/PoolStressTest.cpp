// 10,000 tasks added from 4 threads, with random equal tasks (so that batches form), random cancels by
// owner, by same and of all, random queries and random changes of the worker counts, while the main
// thread drains. Every submission must end with exactly one done or one cancel event, every owner's
// progress must end at 1.0 followed by its completion, and no task or thread may be left. Run it in the
// ASan and TSan builds too (README.md).
#include "PoolTestSupport.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace subvane {
namespace {

using test::DrainUntil;
using test::TTestManager;
using test::TTestTask;

constexpr int kThreads = 4;
constexpr int kPerThread = 2500;
constexpr int kSubmissions = kThreads * kPerThread;
constexpr int kOwners = 6;
constexpr int kKeys = 300;

struct OwnerLog {
    std::vector<float> progress;
    int completes = 0;
    bool lastWasComplete = false;
};

TEST(PoolStress, TenThousandTasksFromFourThreadsWithRandomCancels) {
    std::array<int, kOwners> ownerIds{};
    auto owner = [&](int i) -> const void* { return &ownerIds[static_cast<std::size_t>(i)]; };
    std::vector<std::atomic<int>> dones(kSubmissions), cancels(kSubmissions), failedDones(kSubmissions);
    std::vector<OwnerLog> owners(kOwners);
    std::atomic<int> outcomes{0};
    std::atomic<int> submitted{0};
    std::mutex countsMutex;
    const int executionsBefore = test::TotalExecutions().load();

    TTestManager* manager = TTestManager::Create();
    manager->SetConcurrentWorkersCount(3);
    manager->SetSpareWorkersCount(0);
    for (int o = 0; o < kOwners; ++o) {
        manager->RegisterOwner(
            owner(o),
            [&owners, o](const void*, float progress) {
                EXPECT_GT(progress, 0.0f);
                EXPECT_LE(progress, 1.0f);
                owners[static_cast<std::size_t>(o)].progress.push_back(progress);
                owners[static_cast<std::size_t>(o)].lastWasComplete = false;
            },
            [&owners, o](const void*) {
                EXPECT_EQ(owners[static_cast<std::size_t>(o)].progress.back(), 1.0f);
                owners[static_cast<std::size_t>(o)].completes++;
                owners[static_cast<std::size_t>(o)].lastWasComplete = true;
            });
    }

    std::atomic<int> submittersRunning{kThreads};
    std::vector<std::thread> submitters;
    for (int t = 0; t < kThreads; ++t) {
        submitters.emplace_back([&, t] {
            std::mt19937 rng(1234u + static_cast<unsigned>(t));
            auto roll = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
            for (int i = 0; i < kPerThread; ++i) {
                const int id = t * kPerThread + i;
                const std::string key = "k" + std::to_string(roll(kKeys));
                auto task = std::make_unique<TTestTask>(owner(roll(kOwners)), key);
                if (roll(10) == 0)
                    task->mode = TTestTask::Mode::Fail;
                if (roll(20) == 0)
                    task->work = [] { std::this_thread::yield(); };
                if (roll(4) == 0)
                    task->SetOnStart([](TPoolTask& s) { EXPECT_EQ(s.State(), tsInWork); });
                task->SetOnDone([&, id](TPoolTask& s) {
                    dones[static_cast<std::size_t>(id)]++;
                    if (s.State() == tsError)
                        failedDones[static_cast<std::size_t>(id)]++;
                    outcomes++;
                });
                task->SetOnCancel([&, id, key](TPoolTask& s) {
                    EXPECT_EQ(static_cast<TTestTask&>(s).key, key);
                    cancels[static_cast<std::size_t>(id)]++;
                    outcomes++;
                });
                manager->AddTask(std::move(task));
                // Keep at most a few hundred tasks pending, so that most of them run.
                const int added = submitted.fetch_add(1) + 1;
                EXPECT_TRUE(test::WaitUntil([&] { return added - outcomes.load() <= 400; }));

                const int r = roll(10000);
                if (r < 30) {
                    manager->CancelTasksByOwner(owner(roll(kOwners)));
                } else if (r < 130) {
                    const TTestTask probe(nullptr, "k" + std::to_string(roll(kKeys)));
                    manager->CancelTasksBySame(probe); // the probe is freed right away
                } else if (r < 132) {
                    manager->CancelAllTasks();
                } else if (r < 600) {
                    const TTestTask probe(nullptr, key);
                    (void)manager->TaskExists(probe);
                    (void)manager->TasksCountByOwner(owner(roll(kOwners)));
                } else if (r < 650) {
                    // Both counts at once and spare <= concurrent: with more idle workers kept than may
                    // run, the pool hands nothing out (see NoHandOutWhileMoreWorkersThan...).
                    std::lock_guard lock(countsMutex);
                    const int concurrent = 1 + roll(4);
                    manager->SetConcurrentWorkersCount(concurrent);
                    manager->SetSpareWorkersCount(roll(concurrent + 1));
                }
            }
            submittersRunning--;
        });
    }

    // The main thread drains while the submitters run, then restores counts that cannot stall the pool.
    EXPECT_TRUE(DrainUntil([&] { return submittersRunning.load() == 0; }, 240000));
    for (auto& s : submitters)
        s.join();
    manager->SetConcurrentWorkersCount(3);
    manager->SetSpareWorkersCount(0);
    EXPECT_TRUE(DrainUntil([&] { return outcomes.load() >= kSubmissions; }, 240000))
        << outcomes.load() << " of " << kSubmissions << " submissions ended";
    EXPECT_TRUE(DrainUntil(
        [&] {
            for (int o = 0; o < kOwners; ++o)
                if (manager->TasksCountByOwner(owner(o)) != 0 ||
                    !owners[static_cast<std::size_t>(o)].lastWasComplete)
                    return false;
            return true;
        },
        60000));
    test::DrainFor(50);

    int doneTotal = 0, cancelTotal = 0, failed = 0, wrong = 0;
    for (int id = 0; id < kSubmissions; ++id) {
        const auto u = static_cast<std::size_t>(id);
        doneTotal += dones[u];
        cancelTotal += cancels[u];
        failed += failedDones[u];
        if (dones[u] + cancels[u] != 1 && wrong++ < 10)
            ADD_FAILURE() << "submission " << id << ": " << dones[u] << " done, " << cancels[u] << " cancel";
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(doneTotal + cancelTotal, kSubmissions);
    for (int o = 0; o < kOwners; ++o) {
        const auto& log = owners[static_cast<std::size_t>(o)];
        ASSERT_FALSE(log.progress.empty()) << o;
        EXPECT_EQ(log.progress.back(), 1.0f) << o;
        EXPECT_TRUE(log.lastWasComplete) << o;
    }
    const int batches = test::TotalExecutions().load() - executionsBefore;
    RecordProperty("done", doneTotal);
    RecordProperty("cancelled", cancelTotal);
    RecordProperty("batches", batches);
    std::printf("stress: %d done (%d failed), %d cancelled, %d batches executed\n", doneTotal, failed,
                cancelTotal, batches);
    EXPECT_GT(cancelTotal, 0);
    EXPECT_GT(failed, 0);
    EXPECT_LT(batches, doneTotal); // equal tasks were merged

    test::EndManager(manager);
    MainThread::CheckSynchronize(0);
    EXPECT_EQ(TPoolThread::RunningCount(), 0);
    EXPECT_EQ(test::LiveTestTasks().load(), 0) << "tasks leaked";
    EXPECT_EQ(MainThread::PendingCount(), 0u);
}

} // namespace
} // namespace subvane
