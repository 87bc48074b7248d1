// Singleton managers per class, on-demand configuration, the owner stash, owner destruction and
// the termination of all pools.
#include "PoolTestSupport.h"
#include "support/WaitUntil.h"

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
using test::TTestWorker;

// A second pool class with its own singleton slot, used to show that classes are kept apart.
class TOtherManager : public TPoolManagerOf<TOtherManager, TTestWorker> {};
// Each value of N is a distinct class and so gets a distinct singleton; OneManagerPerClass uses
// five of them.
template <int N> class TNumberedManager : public TPoolManagerOf<TNumberedManager<N>, TTestWorker> {};

// Only the addresses are used: two separate objects give two owner identities that compare
// unequal, whatever their values.
const int kWindow = 0, kOtherWindow = 0;
const void* const W = &kWindow;
const void* const V = &kOtherWindow;
using Notes = std::vector<std::string>;

// The tests work on process-wide state (singletons, on-demand procedures, the owner stash), so
// TearDown resets it and then checks that nothing is left running or queued.
class PoolSingletons : public ::testing::Test {
protected:
    void TearDown() override {
        // Removing the procedures first keeps a later test's first Singleton call from running
        // this test's lambdas, which capture locals by reference that are gone by then.
        TTestManager::UnregisterSingletonOnDemandProc();
        TOtherManager::UnregisterSingletonOnDemandProc();
        // With true the call waits until the managers have ended; with false it returns while they
        // still exist.
        TPoolManager::TerminateSingletonInstances(true);
        EXPECT_FALSE(TTestManager::HasSingleton());
        EXPECT_FALSE(TOtherManager::HasSingleton());
        TPoolManager::DispatchOwnerDestroyed(W); // empties the owner stash
        TPoolManager::DispatchOwnerDestroyed(V);
        // Pool threads may still be ending, and they can be waiting on closures queued for the
        // main thread, so the queue is drained meanwhile.
        EXPECT_TRUE(DrainUntil([] { return TPoolThread::RunningCount() == 0; }));
        // A last pass over the main thread's queue, so anything queued by ending threads runs
        // before the counts below are checked.
        MainThread::CheckSynchronize(0);
        EXPECT_EQ(test::LiveTestTasks().load(), 0) << "tasks leaked";
        EXPECT_EQ(MainThread::PendingCount(), 0u);
    }

    // Keeps the first five characters of std::to_string: 1.0f gives "1.000000", stored as "1.000";
    // a third becomes "0.333".
    TStatusEvent Progress() {
        return [this](const void* owner, float progress) {
            notes[owner].push_back(std::to_string(progress).substr(0, 5));
        };
    }
    TOwnerNotifyEvent Complete() {
        return [this](const void* owner) { notes[owner].push_back("complete"); };
    }

    // Notes per owner address. The handlers capture this, so they must not fire after the fixture
    // is gone; TearDown ends every singleton before that.
    std::map<const void*, Notes> notes;
};

TEST_F(PoolSingletons, OneManagerPerClass) {
    TTestManager* first = TTestManager::Singleton();
    ASSERT_NE(first, nullptr);
    // A second call returns the instance the first one created.
    EXPECT_EQ(TTestManager::Singleton(), first);
    EXPECT_EQ(TPoolManager::Singleton<TTestManager>(), first);
    EXPECT_TRUE(TTestManager::HasSingleton());
    EXPECT_FALSE(TOtherManager::HasSingleton());
    TOtherManager* other = TOtherManager::Singleton();
    // Both sides are cast to TPoolManager* because the two unrelated derived pointer types cannot
    // be compared directly.
    EXPECT_NE(static_cast<TPoolManager*>(other), static_cast<TPoolManager*>(first));
    EXPECT_TRUE(TOtherManager::HasSingleton());

    // More classes than the first 4 slots.
    std::vector<TPoolManager*> managers{first,
                                        other,
                                        TNumberedManager<1>::Singleton(),
                                        TNumberedManager<2>::Singleton(),
                                        TNumberedManager<3>::Singleton(),
                                        TNumberedManager<4>::Singleton(),
                                        TNumberedManager<5>::Singleton()};
    // Sorting puts equal pointers side by side, so std::unique returning end() proves all seven
    // managers are distinct.
    std::sort(managers.begin(), managers.end());
    EXPECT_EQ(std::unique(managers.begin(), managers.end()), managers.end());
    EXPECT_EQ(TNumberedManager<3>::Singleton(), TNumberedManager<3>::Singleton());
    TPoolManager::TerminateSingletonInstances(true);
    EXPECT_FALSE(TNumberedManager<5>::HasSingleton());
}

// Each call below is made on TPoolManager itself and must throw std::logic_error with the exact
// message; the second half checks the main-thread rule.
TEST_F(PoolSingletons, CalledOnTheBaseClassOrOffTheMainThreadIsAnAssertion) {
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        {[] { TPoolManager::Singleton<TPoolManager>(); }, "Singleton must be called on a derived class."},
        {[] { TPoolManager::HasSingleton<TPoolManager>(); },
         "HasSingleton must be called on a derived class."},
        {[] { TPoolManager::RegisterSingletonOnDemandProc<TPoolManager>([](TPoolManager&) {}); },
         "RegisterSingletonOnDemandProc must be called on a derived class."},
        {[] { TPoolManager::HasSingletonOnDemandProc<TPoolManager>(); },
         "HasSingletonOnDemandProc must be called on a derived class."},
        {[] { TPoolManager::UnregisterSingletonOnDemandProc<TPoolManager>(); },
         "UnregisterSingletonOnDemandProc must be called on a derived class."},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    std::string dispatch, terminate;
    // The calls run on a new std::thread, which is not the main thread; exceptions are caught
    // there and copied out, since one escaping a std::thread function calls std::terminate.
    std::thread([&] {
        try {
            TPoolManager::DispatchOwnerDestroyed(W);
        } catch (const std::logic_error& e) {
            dispatch = e.what();
        }
        try {
            TPoolManager::TerminateSingletonInstances(false);
        } catch (const std::logic_error& e) {
            terminate = e.what();
        }
    }).join();
    EXPECT_EQ(dispatch, "Call DispatchOwnerDestroyed from the main thread");
    EXPECT_EQ(terminate, "Call TerminateSingletonInstances from the main thread");
}

TEST_F(PoolSingletons, TerminateSingletonInstancesWithAndWithoutWaiting) {
    // Work that keeps both pools busy: a worker at a gate, and a worker waiting for its OnStart to run
    // on the main thread.
    auto gate = std::make_shared<TGate>();
    // Keeps a worker of the test manager blocked at a gate that is never opened.
    auto gated = std::make_unique<TTestTask>(W, "gated");
    gated->gate = gate;
    TTestManager::Singleton()->AddTask(std::move(gated));
    int starts = 0;
    auto starting = std::make_unique<TTestTask>(V, "starting");
    // This task's worker waits until OnStart has run on the main thread, and nothing drains, so
    // the closure stays queued.
    starting->SetOnStart([&](TPoolTask&) { ++starts; });
    TOtherManager::Singleton()->AddTask(std::move(starting));
    // Without draining, so that the OnStart stays due.
    ASSERT_TRUE(test::WaitUntil([&] { return gate->Arrived() > 0 && MainThread::PendingCount() > 0; }));

    TPoolManager::TerminateSingletonInstances(false);
    EXPECT_TRUE(TTestManager::HasSingleton()); // returned at once: the managers end later
    EXPECT_TRUE(TOtherManager::HasSingleton());
    TPoolManager::TerminateSingletonInstances(true); // a second call while they end
    EXPECT_FALSE(TTestManager::HasSingleton());
    EXPECT_FALSE(TOtherManager::HasSingleton());
    // Nothing drained between AddTask and here, so the waiting TerminateSingletonInstances call
    // itself ran the queued OnStart.
    EXPECT_EQ(starts, 1); // the waiting worker was served
    // Worker threads may outlive the singleton slots, so this waits for them, with a 2000 ms
    // limit.
    EXPECT_TRUE(DrainUntil([] { return TPoolThread::RunningCount() == 0; }, 2000));

    TPoolManager::TerminateSingletonInstances(true); // nothing live: returns at once
}

TEST_F(PoolSingletons, ShutdownPoolsReturnsWithNoThreadOrTaskLeft) {
    // One pool busy at a gate that never opens, with a task waiting behind it; another pool done with
    // its work and idle. Every task is slow to free, as a download's task is.
    TTestManager* busy = TTestManager::Singleton();
    // One worker: "gated" holds it, so "pending" stays queued behind it.
    busy->SetConcurrentWorkersCount(1);
    auto gate = std::make_shared<TGate>();
    for (const char* key : {"gated", "pending"}) {
        auto task = std::make_unique<TTestTask>(W, key);
        task->gate = gate;
        // Each destructor sleeps 50 ms, time that ShutdownPools must wait out.
        task->slowToDestroy = true;
        busy->AddTask(std::move(task));
    }
    TOtherManager* idle = TOtherManager::Singleton();
    // Two spare workers keep the idle pool's worker alive after its task, so shutdown has an idle
    // worker to end as well as a blocked one.
    idle->SetSpareWorkersCount(2);
    bool done = false;
    auto finished = std::make_unique<TTestTask>(V, "finished");
    finished->slowToDestroy = true;
    finished->SetOnDone([&](TPoolTask&) { done = true; });
    idle->AddTask(std::move(finished));
    // Arrived() == 1 means only "gated" reached the gate; done means the other pool finished its
    // task.
    ASSERT_TRUE(DrainUntil([&] { return gate->Arrived() == 1 && done; }));

    ShutdownPools();
    // No draining follows ShutdownPools: it returns only when threads and tasks are gone and the
    // main queue is empty.
    EXPECT_EQ(TPoolThread::RunningCount(), 0);
    EXPECT_EQ(test::LiveTestTasks().load(), 0);
    EXPECT_FALSE(TTestManager::HasSingleton());
    EXPECT_FALSE(TOtherManager::HasSingleton());
    EXPECT_EQ(MainThread::PendingCount(), 0u);
}

TEST_F(PoolSingletons, OnDemandProcConfiguresEveryNewManager) {
    int calls = 0;
    TPoolManager* configured = nullptr;
    bool restored = true;
    // The procedure runs on each newly created TTestManager before Singleton returns it.
    TTestManager::RegisterSingletonOnDemandProc([&](TPoolManager& m) {
        ++calls;
        configured = &m;
        m.SetConcurrentWorkersCount(3);
        m.SetSpareWorkersCount(3);
        // RestoreOwners reports whether stashed owners were given back; nothing is stashed yet, so
        // false.
        restored = m.RestoreOwners();
    });
    EXPECT_TRUE(TTestManager::HasSingletonOnDemandProc());
    EXPECT_FALSE(TOtherManager::HasSingletonOnDemandProc());
    TTestManager* manager = TTestManager::Singleton();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(configured, manager);
    EXPECT_FALSE(restored); // nothing stashed
    EXPECT_EQ(manager->ConcurrentWorkersCount(), 3);
    EXPECT_EQ(manager->SpareWorkersCount(), 3);
    TTestManager::Singleton();
    EXPECT_EQ(calls, 1);

    // Replacing the procedure, then removing it: later managers are ordinary.
    TTestManager::RegisterSingletonOnDemandProc([&](TPoolManager&) { calls += 10; });
    // Ending the manager makes the next Singleton call create one, which the replacing procedure
    // configures: calls goes from 1 to 11.
    TPoolManager::TerminateSingletonInstances(true);
    TTestManager::Singleton();
    EXPECT_EQ(calls, 11);
    TTestManager::UnregisterSingletonOnDemandProc();
    EXPECT_FALSE(TTestManager::HasSingletonOnDemandProc());
    TPoolManager::TerminateSingletonInstances(true);
    TTestManager* plain = TTestManager::Singleton();
    EXPECT_EQ(calls, 11);
    // Without a procedure the defaults hold: 8 concurrent workers and 0 spare.
    EXPECT_EQ(plain->ConcurrentWorkersCount(), 8);
    EXPECT_EQ(plain->SpareWorkersCount(), 0);

    // A plain manager with spare count 0 does not end itself when idle.
    plain->AddTask(std::make_unique<TTestTask>(W, "a"));
    ASSERT_TRUE(DrainUntil([&] { return plain->WorkersCount() == 0 && test::LiveTestTasks().load() == 0; }));
    DrainFor(30);
    // Still there after 30 ms of draining, unlike the manager made through a procedure in the next
    // test.
    EXPECT_TRUE(TTestManager::HasSingleton());
}

TEST_F(PoolSingletons, AnOnDemandManagerEndsWhenIdleAndItsSuccessorGetsTheOwnersBack) {
    int registrations = 0, calls = 0;
    // On the first creation nothing is stashed, so W is registered; later creations get W's
    // handlers back from RestoreOwners and skip registering.
    TTestManager::RegisterSingletonOnDemandProc([&](TPoolManager& m) {
        ++calls;
        m.SetConcurrentWorkersCount(3);
        m.SetSpareWorkersCount(0); // the program uses 3 and so never sees this
        if (!m.RestoreOwners()) {
            ++registrations;
            m.RegisterOwner(W, Progress(), Complete());
        }
    });
    TTestManager::Singleton()->AddTask(std::make_unique<TTestTask>(W, "a"));
    ASSERT_TRUE(DrainUntil([&] { return notes[W].size() == 2; }));
    // This manager, made through the procedure, ends itself once idle.
    ASSERT_TRUE(DrainUntil([] { return !TTestManager::HasSingleton(); })) << "did not end itself";
    ASSERT_TRUE(DrainUntil([] { return TPoolThread::RunningCount() == 0; }));

    // Creates the successor, so the procedure runs a second time and restores W.
    TTestManager::Singleton()->AddTask(std::make_unique<TTestTask>(W, "b"));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(registrations, 1); // restored, not registered anew
    ASSERT_TRUE(DrainUntil([&] { return notes[W].size() == 4; }));
    // The successor's count starts anew: its single task again reports 1.000 then complete.
    EXPECT_EQ(notes[W], (Notes{"1.000", "complete", "1.000", "complete"}));

    // A destroyed owner leaves the stash: the next successor registers again.
    ASSERT_TRUE(DrainUntil([] { return !TTestManager::HasSingleton(); }));
    // Removes W from the stash while no manager exists, so the next RestoreOwners finds nothing.
    TPoolManager::DispatchOwnerDestroyed(W);
    TTestManager::Singleton();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(registrations, 2);
}

// Each pool holds two tasks of W (one at a gate, one pending) and one pending task of V;
// destroying W must clear W from both pools before returning and leave V's tasks to finish.
TEST_F(PoolSingletons, DispatchOwnerDestroyedReturnsWhenEveryPoolDroppedTheOwner) {
    struct Pool {
        TPoolManager* manager;
        std::shared_ptr<TGate> gate;
    };
    std::vector<Pool> pools{{TTestManager::Singleton(), std::make_shared<TGate>()},
                            {TOtherManager::Singleton(), std::make_shared<TGate>()}};
    std::map<std::string, std::string> outcome;
    for (auto& pool : pools) {
        // One worker per pool, so only the first task runs and the other two wait behind it.
        pool.manager->SetConcurrentWorkersCount(1);
        pool.manager->RegisterOwner(W, Progress(), Complete());
        pool.manager->RegisterOwner(V, Progress(), Complete());
        // W: one task in work (at a gate) and one pending; V: one pending task behind them.
        int n = 0;
        for (const void* owner : {W, W, V}) {
            // n counts across the owners W, W, V, giving W0, W1 and V2, with @1 or @2 for the
            // pool.
            const std::string name = std::string(owner == W ? "W" : "V") + std::to_string(n++) + "@" +
                                     (pool.manager == pools[0].manager ? "1" : "2");
            auto task = std::make_unique<TTestTask>(owner, name);
            // n was already incremented, so n == 1 picks W0, the only task given the gate.
            if (n == 1)
                task->gate = pool.gate;
            task->SetOnDone([&outcome, name](TPoolTask&) { outcome[name] += "done"; });
            task->SetOnCancel([&outcome, name](TPoolTask&) { outcome[name] += "cancel"; });
            pool.manager->AddTask(std::move(task));
        }
    }
    ASSERT_TRUE(DrainUntil([&] { return pools[0].gate->Arrived() == 1 && pools[1].gate->Arrived() == 1; }));
    // A queued AddTask is not yet visible to queries, so this waits until each pool counts V's
    // task.
    ASSERT_TRUE(DrainUntil([&] {
        return pools[0].manager->TasksCountByOwner(V) == 1 && pools[1].manager->TasksCountByOwner(V) == 1;
    }));

    // The checks that follow run without draining, so this call itself must have removed W's tasks
    // and run their cancel events.
    TPoolManager::DispatchOwnerDestroyed(W);
    for (auto& pool : pools)
        EXPECT_EQ(pool.manager->TasksCountByOwner(W), 0);
    // W's cancel events ran while W was still alive, before the call returned.
    for (const char* name : {"W0@1", "W1@1", "W0@2", "W1@2"})
        EXPECT_EQ(outcome[name], "cancel") << name;

    for (auto& pool : pools)
        pool.gate->Open();
    ASSERT_TRUE(DrainUntil([&] { return outcome["V2@1"] == "done" && outcome["V2@2"] == "done"; }));
    ASSERT_TRUE(DrainUntil([&] { return notes[V].size() == 4; }));
    // Two notes per pool: each manager reports V's one task as 1.000, then complete.
    EXPECT_EQ(notes[V], (Notes{"1.000", "complete", "1.000", "complete"}));
    // W's entries are gone: a later task of W reports nothing to it; the cancelled in-work tasks
    // fired no OnDone.
    pools[0].manager->AddTask(std::make_unique<TTestTask>(W, "late"));
    // The late task of W runs and is freed without any note for W, since W's entry is gone.
    ASSERT_TRUE(DrainUntil(
        [&] { return pools[0].manager->TasksCountByOwner(W) == 0 && test::LiveTestTasks() == 0; }));
    DrainFor(20);
    EXPECT_TRUE(notes[W].empty());
    for (const char* name : {"W0@1", "W1@1", "W0@2", "W1@2"})
        EXPECT_EQ(outcome[name], "cancel") << name;

    TPoolManager::DispatchOwnerDestroyed(nullptr); // nothing
}

// A throwing procedure makes Singleton throw the same exception and leaves no singleton of that
// class.
TEST_F(PoolSingletons, AFailingOnDemandProcLeavesNoManager) {
    TOtherManager::RegisterSingletonOnDemandProc([](TPoolManager&) { throw std::runtime_error("config"); });
    EXPECT_THROW(TOtherManager::Singleton(), std::runtime_error);
    EXPECT_FALSE(TOtherManager::HasSingleton());
    ASSERT_TRUE(DrainUntil([] { return TPoolThread::RunningCount() == 0; }));
}

} // namespace
} // namespace subvane
