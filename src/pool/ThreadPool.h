#pragma once

// Unit ThreadPool: a task pool whose manager thread hands pending tasks
// to a bounded set of worker threads, merges equal pending tasks into one batch, cancels by identity, by
// owner or all, reports start, completion and cancellation on the main thread (platform/MainThread) and
// per-owner progress to registered owners; and the process-wide singleton per manager class.
//
// A concrete pool derives three classes:
//
//   class TMyTask : public TPoolTask {            // the work; Create, Assign and IsTheSame overridden
//   public:
//       using TPoolTask::TPoolTask;
//       std::string path;                          // input, and results the worker stores in its context
//       std::unique_ptr<TPoolTask> Create(const void* owner) const override {
//           return std::make_unique<TMyTask>(owner);
//       }
//       void Assign(const TPoolTask& source) override {
//           TPoolTask::Assign(source);
//           path = static_cast<const TMyTask&>(source).path;
//       }
//       bool IsTheSame(const TPoolTask& other) const override {
//           auto* o = dynamic_cast<const TMyTask*>(&other);
//           return o && o->path == path;
//       }
//   };
//   class TMyWorker : public TPoolWorker {
//   public:
//       using TPoolWorker::TPoolWorker;
//   protected:
//       void ExecuteTask() override {                 // on the worker thread
//           auto& task = ContextTask<TMyTask>();      // the clone shared by the whole batch
//           ... poll Canceled() ...
//           DoneTask(ok);                             // on every path, and the last use of the context task
//       }
//   };
//   class TMyManager : public TPoolManagerOf<TMyManager, TMyWorker> {};
//
//   TMyManager::RegisterSingletonOnDemandProc([window](TPoolManager& m) {   // main thread, at start
//       m.SetConcurrentWorkersCount(3);
//       m.SetSpareWorkersCount(3);
//       if (!m.RestoreOwners())
//           m.RegisterOwner(window, onProgress, onComplete);
//   });
//   auto task = std::make_unique<TMyTask>(window);
//   task->SetOnDone([](TPoolTask& sender) { auto& done = static_cast<TMyTask&>(sender); ... });
//   TMyManager::Singleton()->AddTask(std::move(task));
//
// OnStart and OnDone run on the main thread while the worker waits for them; their argument is the
// worker's context task (a clone of the batch's first task, whose Owner() is the worker), so a done
// handler reads what ExecuteTask stored there. OnCancel gets the cancelled task itself.
//
// Owners are opaque identities (`const void*`, typically a window) that the pool only compares.
// Threads: workers and managers free themselves when their threads end; never delete one. A manager is
// made with TPoolManager::Create<T>() or Singleton<T>() (its thread starts once it is fully constructed).
//
// Guarantees that hold under races:
// - Exactly one outcome per task: a task whose OnDone has not yet run when it is cancelled gets only
//   OnCancel, and a task whose OnDone ran is no longer cancelled (it is removed and counted once, without
//   OnCancel). OnStart is not fired for a task already cancelled.
// - A task cancelled while in work leaves its worker's batch; the worker is marked cancelled only when
//   no task of its batch remains (otherwise the batch's other tasks would never finish).
// - A worker's FCanceled is cleared by the manager when it processes WorkerTaskDone (so a clear cannot
//   hit the next batch), or after a pass that did not report done.
// - Counting a finished task for an owner without entry (unregistered meanwhile) creates no entry, and an
//   entry without closures is dropped when its counters return to 0.
// - CancelTasksBySame keeps a clone of its argument; the caller may free the argument at once.
// - A manager drains its queued procedures once more after its end-of-thread handler, so a procedure
//   queued while it was ending (a DispatchOwnerDestroyed commit) is not lost.
// - An exception escaping a manager pass (an IsTheSame, Create or Assign that throws) ends the process
//   (std::terminate): its workers would otherwise call into a freed manager.
// - Self-ending of an on-demand manager is enabled by a dispatch that found pending tasks, so a new on-demand
// manager does not end before its first task.
// - DispatchOwnerDestroyed runs the main-thread work that is due once more after the commits (the
//   OnCancel of the owner's tasks), so it runs while the owner is alive. RestoreOwners queues the
//   replacement of the owner list like every other change of it.
// - The context task is tsInWork while the worker works on it (a clone would start as tsUnknown).
//
// Worth knowing:
// - With more idle workers kept (SpareWorkersCount) than may run (ConcurrentWorkersCount), lowering the
//   concurrent count below the live workers stalls the pool until a count changes again.
// - A task added to an on-demand manager in the moment it ends itself is freed with it, without events
//   (the program keeps 3 spare workers, so its managers never end themselves).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace subvane {

class TPoolTask;
class TPoolWorker;
class TPoolManager;

enum TTaskState : std::uint8_t { tsUnknown = 0, tsInWork = 1, tsError = 2, tsSuccess = 3 };
enum TWorkerState : std::uint8_t { wsReady = 0, wsBusy = 1, wsTaskDone = 2 };

// A TAnonymousNotifyEvent takes "an object (the sender)": a task for the task events, the owner
// for OnTasksComplete. C++ gives the two their own types.
using TAnonymousNotifyEvent = std::function<void(TPoolTask& sender)>;
using TOwnerNotifyEvent = std::function<void(const void* owner)>;
using TStatusEvent = std::function<void(const void* owner, float progress)>;
using TThreadProcedure = std::function<void()>;

// An auto-reset event: SetEvent releases one WaitFor (now or the next one) and resets itself.
class TAutoResetEvent {
public:
    explicit TAutoResetEvent(bool signalled = false) : signalled_(signalled) {}
    TAutoResetEvent(const TAutoResetEvent&) = delete;
    TAutoResetEvent& operator=(const TAutoResetEvent&) = delete;

    void SetEvent();
    void WaitFor();
    bool WaitFor(int timeoutMs); // false on time-out

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool signalled_;
};

// Procedures queued for one thread (the manager's). Add appends and sets the changed-signal under the lock;
// Execute takes all of them, runs them in order on the calling thread and returns how many ran. A procedure
// may queue more, and may call Execute itself. When one throws, the taken procedures behind it go back to
// the front of the queue and the exception leaves Execute.
class TThreadProcedures {
public:
    // Uses `foreignChangedSignal`, or an own auto-reset event when none is given.
    explicit TThreadProcedures(TAutoResetEvent* foreignChangedSignal = nullptr);
    TThreadProcedures(const TThreadProcedures&) = delete;
    TThreadProcedures& operator=(const TThreadProcedures&) = delete;

    void Add(TThreadProcedure procedure);
    int Execute();
    TAutoResetEvent& ChangedSignal() const { return *FChangedSignal; }

private:
    std::vector<TThreadProcedure> FProcedures;
    std::mutex FProceduresLock;
    std::unique_ptr<TAutoResetEvent> FOwnedSignal; // the signal when none was given
    TAutoResetEvent* FChangedSignal;
};

// The base of a pool's tasks. A task handed to AddTask belongs to the pool until its done or cancel
// handler has run; its fields must not change after AddTask.
class TPoolTask {
public:
    explicit TPoolTask(const void* owner = nullptr) : FOwner(owner) {}
    virtual ~TPoolTask();
    TPoolTask(const TPoolTask&) = delete;
    TPoolTask& operator=(const TPoolTask&) = delete;

    const void* Owner() const { return FOwner; }
    TTaskState State() const { return FState; }
    TPoolWorker* ProcessingBy() const { return FProcessingBy; }
    std::uint8_t Priority() const { return FPriority; }
    void SetPriority(std::uint8_t priority) { FPriority = priority; }
    const TAnonymousNotifyEvent& OnStart() const { return FOnStart; }
    const TAnonymousNotifyEvent& OnCancel() const { return FOnCancel; }
    const TAnonymousNotifyEvent& OnDone() const { return FOnDone; }
    void SetOnStart(TAnonymousNotifyEvent event) { FOnStart = std::move(event); }
    void SetOnCancel(TAnonymousNotifyEvent event) { FOnCancel = std::move(event); }
    void SetOnDone(TAnonymousNotifyEvent event) { FOnDone = std::move(event); }

    // Right's priority minus left's (negative: left goes first).
    static int ComparePriority(const TPoolTask& left, const TPoolTask& right);
    // Copies priority and the three events; a derived task copies its own fields after calling this.
    virtual void Assign(const TPoolTask& source);
    // Whether `other` stands for the same work; false in the base.
    virtual bool IsTheSame(const TPoolTask& other) const;
    // The virtual constructor: a new task of this task's class. Every derived class overrides it.
    virtual std::unique_ptr<TPoolTask> Create(const void* owner) const;
    // Create with the same owner, then Assign. std::logic_error when Create made another class.
    std::unique_ptr<TPoolTask> Clone() const;

private:
    friend class TPoolManager;
    friend class TPoolWorker;

    TPoolWorker* FProcessingBy = nullptr;
    const void* FOwner;
    TAnonymousNotifyEvent FOnStart;
    TAnonymousNotifyEvent FOnCancel;
    TAnonymousNotifyEvent FOnDone;
    TTaskState FState = tsUnknown;
    std::uint8_t FPriority = 3;
    // Which of OnDone and OnCancel this pool task got (0 none yet, 1 done, 2 cancelled); set by AddTask.
    std::shared_ptr<std::atomic<std::uint8_t>> FOutcome;
};

// The body shared by workers and managers: InitializeThread; while ExecutionLoopCondition: wait for
// FMainSignal, run ExecutionLoop; then FinalizeThread, the end-of-thread handler (on the main thread),
// and the object frees itself.
class TPoolThread {
public:
    TPoolThread(const TPoolThread&) = delete;
    TPoolThread& operator=(const TPoolThread&) = delete;

    bool Sleeping() const { return !FInExecutionLoop.load(); }
    bool Terminated() const { return FTerminated.load(); }
    // Marks the thread terminated and sets FMainSignal.
    virtual void Terminate();

    // Pool threads (workers and managers of every pool) that have not yet freed themselves.
    static int RunningCount();
    // Joins the pool threads that have freed themselves (each start joins the earlier ones too).
    static void JoinEndedThreads();

protected:
    TPoolThread() = default;
    virtual ~TPoolThread() = default;

    // Starts the thread; called once, after the object is fully constructed.
    void Start();

    virtual void InitializeThread() = 0;
    virtual bool ExecutionLoopCondition() { return !Terminated(); }
    virtual void ExecutionLoop() = 0;
    virtual void FinalizeThread() = 0;
    // Runs FOnTerminate on the main thread (waiting for it), when set.
    virtual void DoTerminate();

    TAutoResetEvent FMainSignal;
    std::atomic<bool> FInExecutionLoop{false};
    // The end-of-thread handler; the singleton registry attaches one to singleton managers.
    std::function<void(TPoolThread&)> FOnTerminate;

private:
    void ThreadProc();

    std::atomic<bool> FTerminated{false};
};

// The base of a pool's workers. Created by its manager, it waits until a batch is handed to it, fires
// OnStart, runs ExecuteTask and waits again; it ends when terminated.
class TPoolWorker : public TPoolThread {
public:
    explicit TPoolWorker(TPoolManager& owner) : FOwner(owner) {}

    TWorkerState State() const { return FState.load(); }
    TPoolManager& Owner() const { return FOwner; }
    // Sets FCanceled, then terminates.
    void Terminate() override;

protected:
    enum TTaskEvent { teStart, teDone };

    ~TPoolWorker() override;

    void InitializeThread() override {}
    void ExecutionLoop() override;
    void FinalizeThread() override;

    // The work, on the worker thread, on ContextTask(). It may poll Canceled() and ends by calling
    // DoneTask on every path (an exception that leaves it ends this worker; tasks it did not report done
    // then stay in the pool). After DoneTask it must not touch the context task any more.
    virtual void ExecuteTask() = 0;
    // Reports the batch: when not cancelled, sets the context task's state to tsSuccess or tsError, fires
    // OnDone on the main thread (waiting for it) and reports wsTaskDone; when cancelled, fires nothing and
    // reports wsReady. Returns when the manager has processed the report. Once per ExecuteTask.
    void DoneTask(bool successful);
    // Fires OnStart or OnDone of the batch's tasks that are still in the pool, with clones, on the main
    // thread, waiting for it.
    void FireEvent(TTaskEvent event);

    bool Canceled() const { return FCanceled.load(); }
    TPoolTask& ContextTask() const { return *FContextTask; }
    template <class TTask> TTask& ContextTask() const { return static_cast<TTask&>(*FContextTask); }

private:
    friend class TPoolManager;

    TPoolManager& FOwner;
    std::atomic<TWorkerState> FState{wsReady};
    std::atomic<bool> FCanceled{false};
    std::vector<TPoolTask*> FProcessTasks; // guarded by the manager's FTasksLock
    std::unique_ptr<TPoolTask> FContextTask;
    bool FDoneReported = false; // in the current pass; worker thread only
};

// The base of a pool's managers; derive through TPoolManagerOf. Callable from any thread unless noted.
// Every mutation is queued to the manager thread and takes effect there, in order.
class TPoolManager : public TPoolThread {
public:
    struct TOwner {
        const void* Owner = nullptr;
        int TasksTotalCount = 0;
        int TasksDoneCount = 0;
        TStatusEvent OnTasksStatus;
        TOwnerNotifyEvent OnTasksComplete;
    };
    // Configures a newly created singleton manager, on the thread that called Singleton.
    using TDemandProc = std::function<void(TPoolManager& manager)>;
    struct TDemandProcAssign {
        std::type_index ManagerClass = typeid(void); // typeid(void): a free slot
        TDemandProc DemandProc;
    };
    struct TOwnersAssign {
        std::type_index ManagerClass = typeid(void);
        std::vector<TOwner> Owners;
    };

    // The virtual constructor: makes a manager of class TManager and starts its thread.
    template <class TManager, class... Args> static TManager* Create(Args&&... args) {
        static_assert(std::is_base_of_v<TPoolManager, TManager>);
        auto* manager = new TManager(std::forward<Args>(args)...);
        manager->Start();
        return manager;
    }

    // Takes the task over (std::invalid_argument for none).
    void AddTask(std::unique_ptr<TPoolTask> task);
    void CancelTasksBySame(const TPoolTask& task);
    void CancelTasksByOwner(const void* owner);
    void CancelAllTasks();
    // Under the read lock on the calling thread; they do not see tasks whose AddTask is still queued.
    bool TaskExists(const TPoolTask& task) const;
    int TasksCountByOwner(const void* owner) const;

    // std::logic_error "You can't register a nil owner." for a null owner.
    void RegisterOwner(const void* owner, TStatusEvent onTasksStatus, TOwnerNotifyEvent onTasksComplete);
    void UnregisterOwner(const void* owner);

    int ConcurrentWorkersCount() const { return FConcurrentWorkersCount.load(); }
    void SetConcurrentWorkersCount(int count);
    void SetConcurrentWorkersCountPerCPU(int count); // count × processors, or 2 when that is 0
    int SpareWorkersCount() const { return FSpareWorkersCount.load(); }
    void SetSpareWorkersCount(int count);
    void SetSpareWorkersCountPerCPU(int count);
    // Task sorting by priority (ComparePriority, higher first, stable); off at creation.
    void SetSortTasks(bool sort);
    // Live worker threads of this pool (as of the manager's last change of its list).
    int WorkersCount() const { return FWorkersCount.load(); }

    // Queues: terminate every worker, then the manager itself. It ends after its last worker.
    void Terminate() override;

    // Singletons, on the main thread. The class-level operations take the manager class as template
    // argument (TPoolManagerOf repeats them without it). Called with TPoolManager itself they raise
    // std::logic_error with its message.
    template <class TManager> static TManager* Singleton() {
        return static_cast<TManager*>(SingletonOf(typeid(TManager), FactoryOf<TManager>()));
    }
    template <class TManager> static bool HasSingleton() { return HasSingletonOf(typeid(TManager)); }
    template <class TManager> static void RegisterSingletonOnDemandProc(TDemandProc proc) {
        RegisterSingletonOnDemandProcOf(typeid(TManager), std::move(proc));
    }
    template <class TManager> static bool HasSingletonOnDemandProc() {
        return HasSingletonOnDemandProcOf(typeid(TManager));
    }
    template <class TManager> static void UnregisterSingletonOnDemandProc() {
        UnregisterSingletonOnDemandProcOf(typeid(TManager));
    }
    // Takes this class's stashed owners (of an on-demand manager that ended itself) as the owner list.
    bool RestoreOwners();
    // Before `owner` is destroyed: every pool drops its entry and cancels its tasks; returns when all
    // have, running the pools' main-thread work meanwhile.
    static void DispatchOwnerDestroyed(const void* owner);
    // Terminates every singleton manager; with `wait`, returns when all their threads have ended,
    // running the pools' main-thread work meanwhile.
    static void TerminateSingletonInstances(bool wait);

protected:
    TPoolManager() : FContextProcedures(&FMainSignal) {}
    ~TPoolManager() override;

    void InitializeThread() override;
    bool ExecutionLoopCondition() override;
    void ExecutionLoop() noexcept override;
    void FinalizeThread() override;
    void DoTerminate() override;

    // WorkerClass and CreateWorker in one: a new, not yet started worker of this pool.
    virtual TPoolWorker* CreateWorker() = 0;

private:
    friend class TPoolWorker;
    using TFactory = TPoolManager* (*)();

    template <class TManager> static TFactory FactoryOf() {
        static_assert(std::is_base_of_v<TPoolManager, TManager>);
        if constexpr (std::is_abstract_v<TManager>)
            return nullptr;
        else
            return []() -> TPoolManager* { return new TManager(); };
    }
    static TPoolManager* SingletonOf(std::type_index managerClass, TFactory create);
    static bool HasSingletonOf(std::type_index managerClass);
    static void RegisterSingletonOnDemandProcOf(std::type_index managerClass, TDemandProc proc);
    static bool HasSingletonOnDemandProcOf(std::type_index managerClass);
    static void UnregisterSingletonOnDemandProcOf(std::type_index managerClass);
    static void SingletonThreadEnded(TPoolManager& manager);

    // Called by workers on their threads; both block until the manager thread has run them.
    void WorkerTerminated(TPoolWorker& worker);
    void WorkerTaskDone(TPoolWorker& worker, TWorkerState state);
    void RunOnManagerAndWait(const std::function<void()>& procedure);

    // Manager thread only.
    void Dispatch(int concurrent);
    void ReportOwnersDone();
    void TrimSpareWorkers(int spare);
    void CustomTaskCancel(const std::function<bool(const TPoolTask&)>& predicate);
    void OwnerAddTasksCount(const void* owner, int totalToAdd, bool notify, int doneToAdd);
    std::vector<TOwner>::iterator FindOwner(const void* owner);
    bool IsWorker(const TPoolWorker* worker) const;
    void WorkersChanged() { FWorkersCount.store(static_cast<int>(FWorkers.size())); }

    std::vector<TOwner> FOwners;
    std::vector<const void*> FOwnersDoneList;
    TThreadProcedures FContextProcedures;
    bool FDemandMode = false;
    bool FSortTasks = false; // sorting by priority
    bool FTasksSorted = false;
    bool FDynamicTerminateEnabled = false;
    std::vector<TPoolWorker*> FWorkers;
    std::vector<std::unique_ptr<TPoolTask>> FTasks;
    mutable std::shared_mutex FTasksLock;
    std::atomic<int> FConcurrentWorkersCount{8};
    std::atomic<int> FSpareWorkersCount{0};
    std::atomic<int> FWorkersCount{0};
};

// Before the program ends, on the main thread: terminates every singleton manager, which cancels what
// its workers run (a request in progress stops), and returns when every pool thread has freed itself
// with its tasks and has been joined, running the pools' main-thread work meanwhile. Managers made
// with Create must have been terminated. After it nothing of a pool runs beside the caller, so the
// libraries' exit handlers cannot meet a worker still freeing its task.
void ShutdownPools();

// Declared first in main: when main returns, on every path, shuts the pools down and ends the
// background work still running (platform/BackgroundWork).
class TThreadsEndWithMain {
public:
    TThreadsEndWithMain() = default;
    ~TThreadsEndWithMain();
    TThreadsEndWithMain(const TThreadsEndWithMain&) = delete;
    TThreadsEndWithMain& operator=(const TThreadsEndWithMain&) = delete;
};

// A concrete pool's manager: `class TMyManager : public TPoolManagerOf<TMyManager, TMyWorker> {};`.
// TWorker is the pool's WorkerClass and needs a constructor taking the manager.
template <class TManager, class TWorker> class TPoolManagerOf : public TPoolManager {
public:
    static TManager* Create() { return TPoolManager::Create<TManager>(); }
    static TManager* Singleton() { return TPoolManager::Singleton<TManager>(); }
    static bool HasSingleton() { return TPoolManager::HasSingleton<TManager>(); }
    static void RegisterSingletonOnDemandProc(TDemandProc proc) {
        TPoolManager::RegisterSingletonOnDemandProc<TManager>(std::move(proc));
    }
    static bool HasSingletonOnDemandProc() { return TPoolManager::HasSingletonOnDemandProc<TManager>(); }
    static void UnregisterSingletonOnDemandProc() {
        TPoolManager::UnregisterSingletonOnDemandProc<TManager>();
    }

protected:
    TPoolWorker* CreateWorker() override { return new TWorker(*this); }
};

} // namespace subvane
