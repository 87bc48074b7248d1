// The thread pool. Each test makes its own (non-singleton) manager and ends it in TearDown, which
// also checks that no pool thread, task or main-thread closure is left over.
#include "PoolTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace subvane {
namespace {

using test::DrainFor;
using test::DrainUntil;
using test::TGate;
using test::TTestManager;
using test::TTestTask;
using Mode = TTestTask::Mode;

// Owner identities.
const int kOwnerX = 0, kOwnerY = 0, kBlockerOwner = 0;
// Only the addresses matter: three separate objects give three owner identities, whatever their
// values.
const void* const X = &kOwnerX;
const void* const Y = &kOwnerY;
const void* const B = &kBlockerOwner;

// Each test gets its own manager from TTestManager::Create; TearDown ends it unless a test already
// did and set manager to null, then checks for leftover threads, tasks and main-thread closures.
class ThreadPool : public ::testing::Test {
protected:
    void SetUp() override { manager = TTestManager::Create(); }

    void TearDown() override {
        // Null when a test ended the manager itself, as TerminatingFreesPendingTasksWithoutEvents
        // does.
        if (manager)
            test::EndManager(manager);
        MainThread::CheckSynchronize(0);
        EXPECT_EQ(TPoolThread::RunningCount(), 0);
        EXPECT_EQ(test::LiveTestTasks().load(), 0) << "tasks leaked";
        EXPECT_EQ(MainThread::PendingCount(), 0u);
    }

    // A gated task that occupies one worker until the gate opens; returns the gate.
    std::shared_ptr<TGate> AddBlocker(const std::string& key = "blocker") {
        // The blocker belongs to B, so it never shows in X's or Y's counts, and its own key keeps
        // it out of other tasks' batches unless a test passes the same key.
        auto gate = std::make_shared<TGate>();
        auto task = std::make_unique<TTestTask>(B, key);
        task->gate = gate;
        manager->AddTask(std::move(task));
        // The caller keeps the gate; the task now belongs to the manager.
        return gate;
    }

    // Records every owner notification as text: "0.333", "1", "complete".
    void RecordOwner(const void* owner) {
        // The handlers capture this, so the manager must be ended before the fixture goes, which
        // TearDown does.
        manager->RegisterOwner(
            owner,
            [this](const void* o, float progress) {
                EXPECT_TRUE(MainThread::IsMainThread());
                // Keeps five characters of std::to_string: a third gives "0.333", 1.0 gives
                // "1.000".
                notes[o].push_back(std::to_string(progress).substr(0, 5));
            },
            [this](const void* o) {
                EXPECT_TRUE(MainThread::IsMainThread());
                notes[o].push_back("complete");
            });
    }

    TTestManager* manager = nullptr;
    std::map<const void*, std::vector<std::string>> notes;
};

using Notes = std::vector<std::string>;

TEST_F(ThreadPool, EqualPendingTasksAreOneBatchWithEventsPerTask) {
    // With the single worker held by the blocker, both equal tasks wait in the queue together and
    // are taken as one batch when the gate opens.
    manager->SetConcurrentWorkersCount(1);
    RecordOwner(X);
    auto gate = AddBlocker();
    ASSERT_TRUE(DrainUntil([&] { return gate->Arrived() == 1; }));

    std::vector<TPoolTask*> starts, dones;
    const int executionsBefore = test::TotalExecutions().load();
    for (int i = 0; i < 2; ++i) {
        // The same key makes IsTheSame true between the two tasks.
        auto task = std::make_unique<TTestTask>(X, "movie.avi");
        task->SetOnStart([&](TPoolTask& sender) { starts.push_back(&sender); });
        task->SetOnDone([&](TPoolTask& sender) {
            auto& context = static_cast<TTestTask&>(sender);
            EXPECT_EQ(context.State(), tsSuccess);
            EXPECT_EQ(context.executions, 1);
            dones.push_back(&sender);
        });
        manager->AddTask(std::move(task));
    }
    // Both AddTask calls must have reached the pool before the gate opens, or the second could
    // arrive after the first had started.
    ASSERT_TRUE(DrainUntil([&] { return manager->TasksCountByOwner(X) == 2; }));
    gate->Open();
    ASSERT_TRUE(DrainUntil([&] { return notes[X].size() == 2; }));

    ASSERT_EQ(starts.size(), 2u);
    ASSERT_EQ(dones.size(), 2u);
    EXPECT_EQ(starts[0], starts[1]); // both with the same context task
    EXPECT_EQ(dones[0], dones[1]);
    EXPECT_EQ(starts[0], dones[0]);
    EXPECT_EQ(test::TotalExecutions().load() - executionsBefore, 1); // one batch
    EXPECT_EQ(notes[X], (Notes{"1.000", "complete"}));               // done count rose by 2 in one pass
}

TEST_F(ThreadPool, CancelByOwnerWhileInWorkCancelsTheWorkerAndQueuesOnCancel) {
    auto gate = std::make_shared<TGate>();
    auto task = std::make_unique<TTestTask>(X, "a");
    task->gate = gate;
    // Kept to compare with the sender of OnCancel; the unique_ptr hands the task to the manager
    // below.
    const TPoolTask* submitted = task.get();
    int doneEvents = 0;
    std::vector<TPoolTask*> cancelled;
    task->SetOnDone([&](TPoolTask&) { ++doneEvents; });
    task->SetOnCancel([&](TPoolTask& sender) {
        EXPECT_TRUE(MainThread::IsMainThread());
        cancelled.push_back(&sender);
    });
    manager->AddTask(std::move(task));
    ASSERT_TRUE(DrainUntil([&] { return gate->Arrived() == 1; }));

    // The task is at its gate, so this cancels a task in work, not a pending one.
    manager->CancelTasksByOwner(X);
    ASSERT_TRUE(DrainUntil([&] { return cancelled.size() == 1; }));
    EXPECT_EQ(cancelled[0], submitted); // the task itself
    // The worker notices Canceled() at its gate and reports; with spare count 0 it is then ended.
    ASSERT_TRUE(DrainUntil([&] { return manager->WorkersCount() == 0; }));
    DrainFor(20);
    // The worker still calls DoneTask (with false, as it saw the cancel), yet the cancelled task
    // gets no OnDone.
    EXPECT_EQ(doneEvents, 0);
}

TEST_F(ThreadPool, OwnerProgressOverSeparatePassesThenRestartsAtZero) {
    // One worker: "a" holds it at the gate while "b" and "c" queue behind; their keys differ, so
    // each runs in a pass of its own.
    manager->SetConcurrentWorkersCount(1);
    RecordOwner(X);
    auto gate = std::make_shared<TGate>();
    for (const char* key : {"a", "b", "c"}) {
        auto task = std::make_unique<TTestTask>(X, key);
        if (std::string(key) == "a")
            task->gate = gate;
        manager->AddTask(std::move(task));
    }
    ASSERT_TRUE(DrainUntil([&] { return gate->Arrived() == 1 && manager->TasksCountByOwner(X) == 3; }));
    gate->Open();
    ASSERT_TRUE(DrainUntil([&] { return notes[X].size() == 4; }));
    // Each pass adds one of three: 1/3 is "0.333", 2/3 is "0.666" (to_string gives 0.666667, cut
    // to five characters), 3/3 is "1.000", then complete.
    EXPECT_EQ(notes[X], (Notes{"0.333", "0.666", "1.000", "complete"}));

    manager->AddTask(std::make_unique<TTestTask>(X, "d")); // a new run: 1 of 1, not 4 of 4
    ASSERT_TRUE(DrainUntil([&] { return notes[X].size() == 6; }));
    EXPECT_EQ(notes[X], (Notes{"0.333", "0.666", "1.000", "complete", "1.000", "complete"}));
}

TEST_F(ThreadPool, PerCpuSettersMultiplyByProcessorsOrGiveTwo) {
    // 0 gives 2 for both counts; any other n gives n times the count from
    // std::thread::hardware_concurrency.
    const int cpus = static_cast<int>(std::thread::hardware_concurrency());
    struct Case {
        int n;
        int expected;
    };
    for (const Case& c : {Case{0, 2}, Case{1, cpus}, Case{3, 3 * cpus}}) {
        manager->SetConcurrentWorkersCountPerCPU(c.n);
        manager->SetSpareWorkersCountPerCPU(c.n);
        EXPECT_EQ(manager->ConcurrentWorkersCount(), c.expected) << c.n;
        EXPECT_EQ(manager->SpareWorkersCount(), c.expected) << c.n;
    }
}

TEST_F(ThreadPool, CountsAtCreation) {
    // Defaults of a new manager and a new task: 8 concurrent, 0 spare, no workers; state
    // tsUnknown, priority 3, no owner.
    EXPECT_EQ(manager->ConcurrentWorkersCount(), 8);
    EXPECT_EQ(manager->SpareWorkersCount(), 0);
    EXPECT_EQ(manager->WorkersCount(), 0);
    TTestTask task;
    EXPECT_EQ(task.State(), tsUnknown);
    EXPECT_EQ(task.Priority(), 3);
    EXPECT_EQ(task.Owner(), nullptr);
}

// Two rules: nothing is handed out while there are more workers than the concurrent count, and
// trimming ends only idle workers beyond the spare count.
TEST_F(ThreadPool, NoHandOutWhileMoreWorkersThanConcurrentAndTrimmingEndsOnlySurplusIdle) {
    // Three may run and three idle ones may be kept, so all three workers stay after the gated
    // tasks.
    manager->SetConcurrentWorkersCount(3);
    manager->SetSpareWorkersCount(3);
    auto gate = std::make_shared<TGate>();
    int done = 0;
    for (const char* key : {"a", "b", "c"}) {
        auto task = std::make_unique<TTestTask>(X, key);
        task->gate = gate;
        task->SetOnDone([&](TPoolTask&) { ++done; });
        manager->AddTask(std::move(task));
    }
    // All three gated tasks run at once, one per worker.
    ASSERT_TRUE(DrainUntil([&] { return gate->Arrived() == 3; }));
    EXPECT_EQ(manager->WorkersCount(), 3);

    // Lowered while three workers are busy; the existing workers stay.
    manager->SetConcurrentWorkersCount(1);
    int started = 0;
    auto late = std::make_unique<TTestTask>(X, "late");
    late->SetOnStart([&](TPoolTask&) { ++started; });
    late->SetOnDone([&](TPoolTask&) { ++done; });
    // Added before the gate opens, so it is pending when the three workers become idle.
    manager->AddTask(std::move(late));
    gate->Open();
    ASSERT_TRUE(DrainUntil([&] { return done == 3; }));
    DrainFor(100);
    EXPECT_EQ(started, 0);                 // 3 idle workers > 1 concurrent: nothing handed out
    EXPECT_EQ(manager->WorkersCount(), 3); // and none trimmed: 3 idle do not exceed 3 spare

    manager->SetSpareWorkersCount(1); // trims 2 of 3; the one left takes the task
    ASSERT_TRUE(DrainUntil([&] { return done == 4; }));
    EXPECT_EQ(started, 1);
    // Two running threads: the manager's own thread and the one remaining worker.
    ASSERT_TRUE(DrainUntil([&] { return TPoolThread::RunningCount() == 2; })); // manager and one spare
    EXPECT_EQ(manager->WorkersCount(), 1);
}

TEST_F(ThreadPool, QueriesDoNotSeeATaskWhoseAddTaskIsStillQueued) {
    // The fixture's manager is replaced by one whose thread waits at startGate, so the state
    // before the manager handles AddTask can be observed.
    test::EndManager(manager);
    auto startGate = std::make_shared<TGate>();
    manager = TPoolManager::Create<TTestManager>(startGate); // its thread waits before the first pass
    auto taskGate = std::make_shared<TGate>();
    auto task = std::make_unique<TTestTask>(X, "a");
    task->gate = taskGate;
    manager->AddTask(std::move(task));
    const TTestTask probe(nullptr, "a");
    // AddTask has only queued the task for the manager thread, which has not made its first pass,
    // so neither query sees it.
    EXPECT_FALSE(manager->TaskExists(probe));
    EXPECT_EQ(manager->TasksCountByOwner(X), 0);

    startGate->Open();
    // Once the manager thread runs, the task shows up while pending or at its gate.
    ASSERT_TRUE(DrainUntil([&] { return manager->TaskExists(probe); }));
    EXPECT_EQ(manager->TasksCountByOwner(X), 1);
    ASSERT_TRUE(DrainUntil([&] { return taskGate->Arrived() == 1; }));
    EXPECT_TRUE(manager->TaskExists(probe)); // in work counts too
    taskGate->Open();
    ASSERT_TRUE(DrainUntil([&] { return !manager->TaskExists(probe); }));
    EXPECT_EQ(manager->TasksCountByOwner(X), 0);
}

TEST_F(ThreadPool, CancellingATaskThatIsNotInThePoolDoesNothing) {
    RecordOwner(X);
    int cancels = 0;
    auto task = std::make_unique<TTestTask>(X, "a");
    task->SetOnCancel([&](TPoolTask&) { ++cancels; });
    manager->AddTask(std::move(task));
    // The task has finished ("1.000", "complete") before the cancels are tried.
    ASSERT_TRUE(DrainUntil([&] { return notes[X].size() == 2; }));

    const TTestTask probe(nullptr, "a");
    // Each kind of cancel finds nothing, so no OnCancel is queued and no note is added for X.
    manager->CancelTasksBySame(probe);
    manager->CancelTasksByOwner(X);
    manager->CancelAllTasks();
    DrainFor(50);
    EXPECT_EQ(cancels, 0);
    EXPECT_EQ(notes[X], (Notes{"1.000", "complete"}));
}

TEST_F(ThreadPool, RegisteringANilOwnerIsAnAssertion) {
    try {
        // A null owner throws std::logic_error with this exact text; a null task given to AddTask
        // throws std::invalid_argument.
        manager->RegisterOwner(nullptr, nullptr, nullptr);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "You can't register a nil owner.");
    }
    EXPECT_THROW(manager->AddTask(nullptr), std::invalid_argument);
}

// An exception from ExecuteTask ends its worker; without a prior DoneTask the task stays in work
// until it is cancelled.
TEST_F(ThreadPool, ExceptionFromExecuteTaskEndsTheWorkerAndStrandsItsBatch) {
    manager->SetSpareWorkersCount(1); // an idle worker would stay: an ended one did end
    RecordOwner(X);
    int dones = 0;
    std::vector<const TPoolTask*> cancelled;
    auto failing = std::make_unique<TTestTask>(X, "throws");
    failing->mode = Mode::Throw;
    failing->SetOnDone([&](TPoolTask&) { ++dones; });
    failing->SetOnCancel([&](TPoolTask& sender) { cancelled.push_back(&sender); });
    // Kept to compare with the sender of OnCancel once the task is stranded.
    const TPoolTask* stranded = failing.get();
    const int before = test::TotalExecutions().load();
    manager->AddTask(std::move(failing));
    ASSERT_TRUE(DrainUntil([&] { return test::TotalExecutions().load() == before + 1; }));
    // The worker has ended, leaving only the manager's thread, although one spare would have been
    // kept.
    ASSERT_TRUE(DrainUntil([&] { return manager->WorkersCount() == 0 && TPoolThread::RunningCount() == 1; }));
    EXPECT_EQ(manager->TasksCountByOwner(X), 1); // stays in work; its owner's count never completes
    EXPECT_EQ(dones, 0);

    // DoneTask before the exception: the batch is complete, the worker still ends.
    auto cleanUp = std::make_unique<TTestTask>(Y, "done then throws");
    cleanUp->mode = Mode::DoneThenThrow;
    cleanUp->SetOnDone([&](TPoolTask&) { ++dones; });
    manager->AddTask(std::move(cleanUp));
    // OnDone ran and Y's task was removed, since DoneTask came before the throw.
    ASSERT_TRUE(DrainUntil([&] { return dones == 1 && manager->TasksCountByOwner(Y) == 0; }));
    ASSERT_TRUE(DrainUntil([&] { return manager->WorkersCount() == 0; }));
    // The stranded task still counts for X, so X's progress never reached 1 and no note was made.
    EXPECT_TRUE(notes[X].empty());

    // The stranded task can still be cancelled (its worker is gone).
    manager->CancelTasksByOwner(X);
    ASSERT_TRUE(DrainUntil([&] { return cancelled.size() == 1; }));
    EXPECT_EQ(cancelled[0], stranded);
    ASSERT_TRUE(DrainUntil([&] { return notes[X].size() == 2; }));
    // Removing the cancelled task completes X's count: 1 of 1 gives "1.000", then complete.
    EXPECT_EQ(notes[X], (Notes{"1.000", "complete"}));
}

TEST_F(ThreadPool, IdleWorkersBeyondTheSpareCountAreEnded) {
    struct Case {
        int spare;
        int idleWorkersLeft;
    };
    // Five tasks with three concurrent workers; once they finish, spare 0 leaves no worker and
    // spare 2 leaves two.
    for (const Case& c : {Case{0, 0}, Case{2, 2}}) {
        manager->SetConcurrentWorkersCount(3);
        manager->SetSpareWorkersCount(c.spare);
        auto gate = std::make_shared<TGate>();
        int done = 0;
        for (int i = 0; i < 5; ++i) {
            auto task = std::make_unique<TTestTask>(X, "t" + std::to_string(i));
            task->gate = gate;
            task->SetOnDone([&](TPoolTask&) { ++done; });
            manager->AddTask(std::move(task));
        }
        // Three tasks run at the gate; the other two are pending.
        ASSERT_TRUE(DrainUntil([&] { return gate->Arrived() == 3; }));
        EXPECT_EQ(manager->WorkersCount(), 3);
        gate->Open();
        ASSERT_TRUE(DrainUntil([&] { return done == 5; }));
        ASSERT_TRUE(DrainUntil([&] { return manager->WorkersCount() == c.idleWorkersLeft; })) << c.spare;
        // The running threads are the manager's own plus the idle workers kept.
        ASSERT_TRUE(DrainUntil([&] { return TPoolThread::RunningCount() == 1 + c.idleWorkersLeft; }));
        DrainFor(30);
        EXPECT_EQ(manager->WorkersCount(), c.idleWorkersLeft) << c.spare;
        // A fresh manager for the next case, so its counts start from the defaults.
        test::EndManager(manager);
        manager = TTestManager::Create();
    }
}

TEST_F(ThreadPool, NeverMoreWorkersThanTheConcurrentCount) {
    // Six gated tasks and two allowed: only two reach the gate, even after 50 ms of draining.
    manager->SetConcurrentWorkersCount(2);
    auto gate = std::make_shared<TGate>();
    int done = 0;
    for (int i = 0; i < 6; ++i) {
        auto task = std::make_unique<TTestTask>(X, "t" + std::to_string(i));
        task->gate = gate;
        task->SetOnDone([&](TPoolTask&) { ++done; });
        manager->AddTask(std::move(task));
    }
    ASSERT_TRUE(DrainUntil([&] { return gate->Arrived() == 2; }));
    DrainFor(50);
    EXPECT_EQ(gate->Arrived(), 2);
    EXPECT_EQ(manager->WorkersCount(), 2);
    gate->Open();
    ASSERT_TRUE(DrainUntil([&] { return done == 6; }));
}

// Four pending tasks behind a blocker; one kind of cancellation; which tasks end how.
TEST_F(ThreadPool, CancellationOfPendingTasks) {
    struct Case {
        const char* name;
        std::function<void(TPoolManager&)> cancel;
        std::map<std::string, std::string> outcomes; // "done", "cancel" or "" (cancelled, no OnCancel)
        Notes notesX;
    };
    // Probes with no owner, used only for their keys: "a" matches a and d, "zzz" matches nothing.
    const TTestTask probeA(nullptr, "a");
    const TTestTask probeNone(nullptr, "zzz");
    // By same with key "a" takes a (X) and d (Y) whatever their owner. X's notes show cancelled
    // tasks counting toward progress: with a cancelled X reaches 0.500, then 1.000 when b is done;
    // with both of X's tasks cancelled, a single 1.000 follows.
    const Case cases[] = {
        {"by same",
         [&](TPoolManager& m) { m.CancelTasksBySame(probeA); },
         {{"a", "cancel"}, {"b", "done"}, {"c", "done"}, {"d", "cancel"}},
         {"0.500", "1.000", "complete"}},
        {"by owner X",
         [](TPoolManager& m) { m.CancelTasksByOwner(X); },
         {{"a", "cancel"}, {"b", ""}, {"c", "done"}, {"d", "done"}},
         {"1.000", "complete"}},
        {"by owner Y",
         [](TPoolManager& m) { m.CancelTasksByOwner(Y); },
         {{"a", "done"}, {"b", "done"}, {"c", "cancel"}, {"d", "cancel"}},
         {"0.500", "1.000", "complete"}},
        {"all",
         [](TPoolManager& m) { m.CancelAllTasks(); },
         {{"a", "cancel"}, {"b", ""}, {"c", "cancel"}, {"d", "cancel"}},
         {"1.000", "complete"}},
        {"nothing matches",
         [&](TPoolManager& m) { m.CancelTasksBySame(probeNone); },
         {{"a", "done"}, {"b", "done"}, {"c", "done"}, {"d", "done"}},
         {"0.500", "1.000", "complete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notes.clear();
        // One worker, held by the blocker, so all four tasks are pending when the cancel runs.
        manager->SetConcurrentWorkersCount(1);
        RecordOwner(X);
        auto gate = AddBlocker();
        ASSERT_TRUE(DrainUntil([&] { return gate->Arrived() == 1; }));

        std::map<std::string, std::string> outcomes;
        std::map<std::string, const TPoolTask*> submitted;
        // a (X, key "a"), b (X, no OnCancel), c (Y), d (Y, key "a" too)
        struct Submission {
            const char* name;
            const void* owner;
            const char* key;
            bool onCancel;
        };
        for (const Submission& s : {Submission{"a", X, "a", true}, Submission{"b", X, "b", false},
                                    Submission{"c", Y, "c", true}, Submission{"d", Y, "a", true}}) {
            auto task = std::make_unique<TTestTask>(s.owner, s.key);
            const std::string name = s.name;
            // Starts empty, so a task cancelled without an OnCancel handler, like b, keeps "".
            outcomes[name] = "";
            submitted[name] = task.get();
            task->SetOnDone([&outcomes, name](TPoolTask&) { outcomes[name] += "done"; });
            if (s.onCancel)
                task->SetOnCancel([&outcomes, &submitted, name](TPoolTask& sender) {
                    // OnCancel receives the submitted task itself.
                    EXPECT_EQ(&sender, submitted[name]);
                    outcomes[name] += "cancel";
                });
            manager->AddTask(std::move(task));
        }
        c.cancel(*manager);
        // Waits until the cancelled tasks have left, leaving as many tasks as the case expects to
        // be done.
        ASSERT_TRUE(DrainUntil([&] {
            return manager->TasksCountByOwner(X) + manager->TasksCountByOwner(Y) ==
                   static_cast<int>(std::count_if(c.outcomes.begin(), c.outcomes.end(),
                                                  [](const auto& o) { return o.second == "done"; }));
        }));
        gate->Open();
        ASSERT_TRUE(
            DrainUntil([&] { return manager->TasksCountByOwner(X) + manager->TasksCountByOwner(Y) == 0; }));
        // Notes arrive through the main thread, so this waits for X's complete note before
        // comparing.
        ASSERT_TRUE(DrainUntil([&] { return !notes[X].empty() && notes[X].back() == "complete"; }));
        DrainFor(20);
        EXPECT_EQ(outcomes, c.outcomes);
        EXPECT_EQ(notes[X], c.notesX);
        // Each case ends with a fresh manager so no task, worker or owner registration carries
        // over.
        test::EndManager(manager);
        manager = TTestManager::Create();
    }
}

TEST_F(ThreadPool, TaskSortingByPriority) {
    struct Case {
        bool sort;
        std::vector<std::string> order;
    };
    // Without sorting, tasks start in submission order; with sorting, highest priority first, and
    // the two of priority 5 keep their submission order.
    for (const Case& c : {Case{false, {"p1", "p5a", "p3", "p5b"}}, Case{true, {"p5a", "p5b", "p3", "p1"}}}) {
        manager->SetConcurrentWorkersCount(1);
        manager->SetSortTasks(c.sort);
        auto gate = AddBlocker();
        ASSERT_TRUE(DrainUntil([&] { return gate->Arrived() == 1; }));
        std::vector<std::string> order;
        struct Submission {
            const char* key;
            std::uint8_t priority;
        };
        for (const Submission& s :
             {Submission{"p1", 1}, Submission{"p5a", 5}, Submission{"p3", 3}, Submission{"p5b", 5}}) {
            auto task = std::make_unique<TTestTask>(X, s.key);
            task->SetPriority(s.priority);
            task->SetOnStart(
                [&order](TPoolTask& sender) { order.push_back(static_cast<TTestTask&>(sender).key); });
            manager->AddTask(std::move(task));
        }
        // All four must be pending before the gate opens, so the order is decided among all of
        // them.
        ASSERT_TRUE(DrainUntil([&] { return manager->TasksCountByOwner(X) == 4; }));
        gate->Open();
        ASSERT_TRUE(DrainUntil([&] { return order.size() == 4; }));
        EXPECT_EQ(order, c.order) << "sort " << c.sort;
        test::EndManager(manager);
        manager = TTestManager::Create();
    }
    TTestTask low, high;
    low.SetPriority(1);
    high.SetPriority(5);
    // ComparePriority gives the second priority minus the first: 5 - 1 = 4 and 1 - 5 = -4.
    EXPECT_EQ(TPoolTask::ComparePriority(low, high), 4);
    EXPECT_EQ(TPoolTask::ComparePriority(high, low), -4);
}

// OnStart and OnDone run on the main thread while the worker waits, and OnDone gets the worker's
// context task, not the submitted one.
TEST_F(ThreadPool, HandlersRunOnTheMainThreadWhileTheWorkerWaits) {
    struct Case {
        Mode mode;
        TTaskState state;
    };
    // A failing task (DoneTask(false)) reaches OnDone with tsError, a succeeding one with
    // tsSuccess.
    for (const Case& c : {Case{Mode::Succeed, tsSuccess}, Case{Mode::Fail, tsError}}) {
        std::atomic<bool> working{false};
        std::atomic<int> countAfterDone{-1};
        bool started = false, finished = false;
        auto task = std::make_unique<TTestTask>(X, "a");
        task->mode = c.mode;
        // Sets a flag from the worker thread that OnStart checks is still unset.
        task->work = [&] { working = true; };
        // Runs on the worker after DoneTask has returned and records how many tasks X still has.
        task->afterDone = [&](TPoolManager& m) { countAfterDone = m.TasksCountByOwner(X); };
        task->SetOnStart([&](TPoolTask& sender) {
            EXPECT_TRUE(MainThread::IsMainThread());
            EXPECT_FALSE(working.load()); // ExecuteTask waits for OnStart
            EXPECT_EQ(sender.State(), tsInWork);
            started = true;
        });
        task->SetOnDone([&](TPoolTask& sender) {
            auto& context = static_cast<TTestTask&>(sender);
            EXPECT_TRUE(MainThread::IsMainThread());
            EXPECT_EQ(context.State(), c.state);
            EXPECT_NE(context.Owner(), X); // the context task belongs to the worker
            EXPECT_NE(context.Owner(), nullptr);
            EXPECT_EQ(context.executions, 1);
            EXPECT_NE(context.workerThread, std::this_thread::get_id());
            EXPECT_EQ(manager->TasksCountByOwner(X), 1); // removed only after the done event
            finished = true;
        });
        manager->AddTask(std::move(task));
        // Waits for both the main-thread OnDone and the worker's afterDone.
        ASSERT_TRUE(DrainUntil([&] { return finished && countAfterDone.load() != -1; }));
        EXPECT_TRUE(started);
        EXPECT_EQ(countAfterDone.load(), 0); // DoneTask returned after the manager ran WorkerTaskDone
    }
}

TEST_F(ThreadPool, TerminatingFreesPendingTasksWithoutEvents) {
    // One worker, held by the blocker, so the three tasks below stay pending until termination.
    manager->SetConcurrentWorkersCount(1);
    auto gate = AddBlocker();
    ASSERT_TRUE(DrainUntil([&] { return gate->Arrived() == 1; }));
    int events = 0;
    for (int i = 0; i < 3; ++i) {
        auto task = std::make_unique<TTestTask>(X, "t" + std::to_string(i));
        task->SetOnStart([&](TPoolTask&) { ++events; });
        task->SetOnDone([&](TPoolTask&) { ++events; });
        task->SetOnCancel([&](TPoolTask&) { ++events; });
        manager->AddTask(std::move(task));
    }
    ASSERT_TRUE(DrainUntil([&] { return manager->TasksCountByOwner(X) == 3; }));
    test::EndManager(manager); // the blocked worker sees Canceled() and ends; then the manager
    // Cleared so TearDown does not end the manager a second time.
    manager = nullptr;
    // Pending tasks freed by termination fire no OnStart, OnDone or OnCancel.
    EXPECT_EQ(events, 0);
    EXPECT_EQ(test::LiveTestTasks().load(), 0);
}

// A worker-level cancel would strand the other tasks of a batch; here only the cancelled one
// leaves it.
TEST_F(ThreadPool, CancellingPartOfABatchLetsTheRestFinish) {
    manager->SetConcurrentWorkersCount(1);
    RecordOwner(X);
    RecordOwner(Y);
    auto blocker = AddBlocker();
    ASSERT_TRUE(DrainUntil([&] { return blocker->Arrived() == 1; }));
    auto gate = std::make_shared<TGate>();
    std::map<const void*, std::string> outcome;
    // Starts true, so the check at the end shows that OnDone stored the worker's false.
    bool sawCancel = true;
    for (const void* owner : {X, Y}) {
        auto task = std::make_unique<TTestTask>(owner, "same");
        task->gate = gate;
        task->SetOnDone([&outcome, &sawCancel, owner](TPoolTask& s) {
            sawCancel = static_cast<TTestTask&>(s).sawCancel;
            outcome[owner] += "done";
        });
        task->SetOnCancel([&outcome, owner](TPoolTask&) { outcome[owner] += "cancel"; });
        manager->AddTask(std::move(task));
    }
    // Both same-key tasks must be pending together before the blocker's worker is freed, so that
    // they form one batch.
    ASSERT_TRUE(DrainUntil([&] { return manager->TasksCountByOwner(Y) == 1; }));
    blocker->Open();
    ASSERT_TRUE(DrainUntil([&] { return gate->Arrived() == 1; })); // both in one batch
    // Cancels only X's part of the batch while the worker waits at the gate.
    manager->CancelTasksByOwner(X);
    ASSERT_TRUE(DrainUntil([&] { return outcome[X] == "cancel"; }));
    gate->Open();
    ASSERT_TRUE(DrainUntil([&] { return outcome[Y] == "done"; }));
    DrainFor(20);
    EXPECT_EQ(outcome[X], "cancel");
    EXPECT_EQ(outcome[Y], "done");
    // The worker itself was never cancelled, so Canceled() stayed false and Y's task succeeded.
    EXPECT_FALSE(sawCancel);
    EXPECT_EQ(notes[X], (Notes{"1.000", "complete"}));
    EXPECT_EQ(notes[Y], (Notes{"1.000", "complete"}));
}

// A task gets exactly one of OnDone and OnCancel, also when the cancel races with the done event.
TEST_F(ThreadPool, ACancelDuringTheDoneEventGivesOneOutcome) {
    manager->SetConcurrentWorkersCount(1);
    RecordOwner(X);
    RecordOwner(Y);
    auto blocker = AddBlocker();
    ASSERT_TRUE(DrainUntil([&] { return blocker->Arrived() == 1; }));
    std::map<const void*, std::string> outcome;
    // One batch: X's task first, then Y's. X's done handler cancels both owners and waits until the
    // manager has removed their tasks: X's OnDone already ran (no OnCancel for it); Y's has not (it gets
    // OnCancel only).
    for (const void* owner : {X, Y}) {
        auto task = std::make_unique<TTestTask>(owner, "same");
        task->SetOnDone([&outcome, this, owner](TPoolTask&) {
            outcome[owner] += "done";
            if (owner == X) {
                manager->CancelTasksByOwner(X);
                manager->CancelTasksByOwner(Y);
                // Drains the main queue from inside the OnDone handler until the manager has
                // removed both owners' tasks.
                EXPECT_TRUE(DrainUntil(
                    [&] { return manager->TasksCountByOwner(X) + manager->TasksCountByOwner(Y) == 0; }));
            }
        });
        task->SetOnCancel([&outcome, owner](TPoolTask&) { outcome[owner] += "cancel"; });
        manager->AddTask(std::move(task));
    }
    ASSERT_TRUE(DrainUntil([&] { return manager->TasksCountByOwner(Y) == 1; }));
    blocker->Open();
    ASSERT_TRUE(DrainUntil([&] { return outcome[X] == "done" && outcome[Y] == "cancel"; }));
    // With spare count 0 the worker ends after the batch.
    ASSERT_TRUE(DrainUntil([&] { return manager->WorkersCount() == 0; }));
    DrainFor(20);
    EXPECT_EQ(outcome[X], "done");
    EXPECT_EQ(outcome[Y], "cancel");
    EXPECT_EQ(notes[X], (Notes{"1.000", "complete"})); // counted once
    EXPECT_EQ(notes[Y], (Notes{"1.000", "complete"}));
}

TEST(ThreadPoolTask, CloneCopiesThroughAssignAndNeedsCreate) {
    {
        TTestTask task(X, "a");
        task.SetPriority(7);
        int fired = 0;
        task.SetOnDone([&](TPoolTask&) { ++fired; });
        // Clone builds the copy through Create and Assign: owner, key, priority and the OnDone
        // handler carry over.
        auto clone = task.Clone();
        auto& c = static_cast<TTestTask&>(*clone);
        EXPECT_EQ(c.Owner(), X);
        EXPECT_EQ(c.key, "a");
        EXPECT_EQ(c.Priority(), 7);
        EXPECT_TRUE(c.IsTheSame(task));
        // Calling the copied handler runs the original lambda, which increments fired.
        c.OnDone()(c);
        EXPECT_EQ(fired, 1);
        // Two plain TPoolTask objects do not compare as the same.
        EXPECT_FALSE(TPoolTask().IsTheSame(TPoolTask()));
    }
    struct NoCreate : TTestTask {
        using TTestTask::TTestTask;
        // Falls back to TPoolTask::Create, which makes Clone throw std::logic_error.
        std::unique_ptr<TPoolTask> Create(const void* owner) const override {
            return TPoolTask::Create(owner);
        }
    };
    EXPECT_THROW(NoCreate().Clone(), std::logic_error);
    // Every TTestTask made in this test, the clone included, has been destroyed.
    EXPECT_EQ(test::LiveTestTasks().load(), 0);
}

// Procedures run in the order added; ones added while Execute runs wait for a later Execute.
TEST(ThreadProcedures, RunInOrderAndMayQueueMore) {
    TThreadProcedures procedures;
    std::vector<int> ran;
    // The changed signal is not set before anything is added.
    EXPECT_FALSE(procedures.ChangedSignal().WaitFor(0));
    procedures.Add([&] { ran.push_back(1); });
    EXPECT_TRUE(procedures.ChangedSignal().WaitFor(0));
    EXPECT_FALSE(procedures.ChangedSignal().WaitFor(0)); // auto-reset
    procedures.Add([&] {
        ran.push_back(2);
        procedures.Add([&] { ran.push_back(4); }); // runs at the next Execute
    });
    procedures.Add([&] {
        ran.push_back(3);
        procedures.Add([&] { ran.push_back(5); });
        EXPECT_EQ(procedures.Execute(), 2); // the nested Execute takes 4 and 5
    });
    // The outer Execute counts procedures 1, 2 and 3; 4 and 5 were queued while it ran, and the
    // nested call inside procedure 3 ran them.
    EXPECT_EQ(procedures.Execute(), 3);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4, 5}));
    // Nothing left, so Execute returns 0.
    EXPECT_EQ(procedures.Execute(), 0);

    TAutoResetEvent foreign;
    // Given an event, the procedures signal that event instead of one of their own.
    TThreadProcedures onForeign(&foreign);
    EXPECT_EQ(&onForeign.ChangedSignal(), &foreign);
    onForeign.Add([] { throw std::runtime_error("x"); });
    onForeign.Add([&] { ran.push_back(6); });
    EXPECT_TRUE(foreign.WaitFor(0));
    // The throwing procedure's exception leaves Execute.
    EXPECT_THROW(onForeign.Execute(), std::runtime_error);
    EXPECT_EQ(onForeign.Execute(), 1); // the procedure behind the failing one was kept
    EXPECT_EQ(ran.back(), 6);
}

TEST(AutoResetEvent, ReleasesOneWaitAndResets) {
    // Created set, so the first zero-timeout wait succeeds and resets it; the 10 ms wait then
    // times out.
    TAutoResetEvent event(true);
    EXPECT_TRUE(event.WaitFor(0));
    EXPECT_FALSE(event.WaitFor(10));
    std::thread setter([&] { event.SetEvent(); });
    // Waits without a limit until the other thread sets the event; the wait then resets it again.
    event.WaitFor();
    setter.join();
    EXPECT_FALSE(event.WaitFor(0));
}

} // namespace
} // namespace subvane
