/*
 * Implements the pool machinery. Each public manager call wraps its change in a procedure queued
 * on FContextProcedures, and adding one sets the manager's FMainSignal. On each pass the manager
 * thread runs those procedures, hands pending tasks to ready or new workers in batches of equal
 * tasks, reports owners' finished counts and trims idle workers. A worker wakes on its own signal,
 * fires OnStart, runs ExecuteTask and reports through DoneTask, which blocks until the manager has
 * removed the batch. FTasksLock guards FTasks and every worker's FProcessTasks. The race between
 * OnDone and cancellation is settled by a compare-exchange on each task's shared FOutcome, and
 * every pool thread frees its own object and parks its handle for a later join.
 */
#include "pool/ThreadPool.h"

#include "platform/MainThread.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>

namespace subvane {
namespace {

// Values of TPoolTask::FOutcome.
constexpr std::uint8_t kOutcomeOpen = 0;
constexpr std::uint8_t kOutcomeDone = 1;
constexpr std::uint8_t kOutcomeCancelled = 2;

// The pool threads: the count behind TPoolThread::RunningCount and the handles to join. A thread moves
// its own handle from `live` to `ended` as its last step, so joining an ended one waits only for the
// thread's exit. Never destroyed: a pool thread may still finish while static objects are torn down.
struct RunningThreads {
    std::mutex mutex;
    // Decremented only after the thread has freed its object, so a count of 0 means no pool object
    // remains.
    int count = 0;
    std::vector<std::thread> live;
    std::vector<std::thread> ended;
};
RunningThreads& Running() {
    // Runs once on first use. Static initialisation makes that one-time step thread-safe, and the
    // atexit registration happens inside it.
    static auto* running = [] {
        // Threads that ended since the last start (or ShutdownPools) are joined at exit, not left
        // finished and unjoined.
        std::atexit([] { TPoolThread::JoinEndedThreads(); });
        return new RunningThreads;
    }();
    return *running;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TAutoResetEvent

void TAutoResetEvent::SetEvent() {
    std::lock_guard lock(mutex_);
    // A flag, not a count: two SetEvent calls before any wait release only one WaitFor.
    signalled_ = true;
    cv_.notify_one(); // under the lock: a waiter may destroy the event as soon as it gets the lock
}

void TAutoResetEvent::WaitFor() {
    std::unique_lock lock(mutex_);
    // The predicate absorbs spurious wakeups, and clearing the flag afterwards makes the event
    // reset itself.
    cv_.wait(lock, [this] { return signalled_; });
    signalled_ = false;
}

bool TAutoResetEvent::WaitFor(int timeoutMs) {
    std::unique_lock lock(mutex_);
    // With a predicate, wait_for returns false only when the time ran out and the event was still
    // unsignalled.
    if (!cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return signalled_; }))
        return false;
    signalled_ = false;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// TThreadProcedures

TThreadProcedures::TThreadProcedures(TAutoResetEvent* foreignChangedSignal)
    : FOwnedSignal(foreignChangedSignal ? nullptr : std::make_unique<TAutoResetEvent>()),
      FChangedSignal(foreignChangedSignal ? foreignChangedSignal : FOwnedSignal.get()) {}

void TThreadProcedures::Add(TThreadProcedure procedure) {
    // Signal before the lock is released: once the consuming thread can take the procedure it may run it,
    // end and free this object (a worker's WorkerTerminated lets its manager end).
    std::lock_guard lock(FProceduresLock);
    FProcedures.push_back(std::move(procedure));
    FChangedSignal->SetEvent();
}

int TThreadProcedures::Execute() {
    std::vector<TThreadProcedure> taken;
    {
        std::lock_guard lock(FProceduresLock);
        // Swapped out under the lock so the procedures run without it; a procedure may then call
        // Add or Execute without deadlocking.
        taken.swap(FProcedures);
    }
    int ran = 0;
    for (std::size_t i = 0; i < taken.size(); ++i) {
        try {
            taken[i]();
        } catch (...) {
            std::lock_guard lock(FProceduresLock);
            // The untried procedures go back in front of any that were queued meanwhile, so the
            // order is kept. For A, B, C with B throwing while D is added, the queue becomes C, D.
            FProcedures.insert(FProcedures.begin(), std::make_move_iterator(taken.begin() + i + 1),
                               std::make_move_iterator(taken.end()));
            throw;
        }
        ++ran;
    }
    return ran;
}

// ---------------------------------------------------------------------------------------------------------
// TPoolTask

TPoolTask::~TPoolTask() = default;

int TPoolTask::ComparePriority(const TPoolTask& left, const TPoolTask& right) {
    // Left priority 5 and right 3 give -2, so the left task sorts first: a higher priority goes
    // earlier. The default priority is 3.
    return static_cast<int>(right.FPriority) - static_cast<int>(left.FPriority);
}

void TPoolTask::Assign(const TPoolTask& source) {
    FPriority = source.FPriority;
    FOnStart = source.FOnStart;
    FOnCancel = source.FOnCancel;
    FOnDone = source.FOnDone;
}

bool TPoolTask::IsTheSame(const TPoolTask&) const {
    // In the base class no two tasks match, so every base task gets a batch of its own.
    return false;
}

std::unique_ptr<TPoolTask> TPoolTask::Create(const void* owner) const {
    return std::make_unique<TPoolTask>(owner);
}

std::unique_ptr<TPoolTask> TPoolTask::Clone() const {
    auto clone = Create(FOwner);
    const TPoolTask& made = *clone;
    // Compares the dynamic class of the new object with this one's; otherwise Assign would copy
    // only the base fields into a task of the wrong class.
    if (typeid(made) != typeid(*this))
        throw std::logic_error(std::string("Clone: ") + typeid(*this).name() + " does not override Create");
    clone->Assign(*this);
    return clone;
}

// ---------------------------------------------------------------------------------------------------------
// TPoolThread

void TPoolThread::Terminate() {
    // The flag is stored before the signal, so the thread it wakes already sees itself terminated.
    FTerminated.store(true);
    FMainSignal.SetEvent();
}

int TPoolThread::RunningCount() {
    std::lock_guard lock(Running().mutex);
    return Running().count;
}

void TPoolThread::JoinEndedThreads() {
    std::vector<std::thread> ended;
    {
        std::lock_guard lock(Running().mutex);
        // Swapped under the lock and joined outside it, because a join waits for the thread to
        // exit.
        ended.swap(Running().ended);
    }
    for (std::thread& thread : ended)
        thread.join();
}

void TPoolThread::Start() {
    JoinEndedThreads();                    // the handles of threads that ended since the last start
    std::lock_guard lock(Running().mutex); // the new thread's last step waits until its handle is in
    // Captures this; the virtual calls in ThreadProc need the object to be fully constructed.
    Running().live.emplace_back([this] { ThreadProc(); });
    ++Running().count;
}

void TPoolThread::DoTerminate() {
    if (FOnTerminate)
        MainThread::Synchronize([this] { FOnTerminate(*this); });
}

void TPoolThread::ThreadProc() {
    try {
        InitializeThread();
        // For a manager the condition stays true after Terminate until its last worker has left.
        while (ExecutionLoopCondition()) {
            // One pass per signal: queued procedures, Terminate and count changes all set this
            // event.
            FMainSignal.WaitFor();
            FInExecutionLoop.store(true);
            try {
                ExecutionLoop();
            } catch (...) {
                FInExecutionLoop.store(false);
                throw;
            }
            FInExecutionLoop.store(false);
        }
    } catch (...) {
        // A fatal exception of a thread ends that thread (a worker whose ExecuteTask threw).
    }
    // A worker reports WorkerTerminated here; a manager waits until no reader remains in its task
    // list.
    FinalizeThread();
    try {
        DoTerminate();
    } catch (...) {
        // An end-of-thread handler that throws must not keep the thread from freeing itself.
    }
    // After this line only process-wide state is used; the thread finds its own handle by its id.
    delete this;
    std::lock_guard lock(Running().mutex);
    --Running().count;
    auto& live = Running().live;
    auto self = std::find_if(live.begin(), live.end(),
                             [](const std::thread& t) { return t.get_id() == std::this_thread::get_id(); });
    // The handle is always found, because Start adds it while holding this same mutex.
    Running().ended.push_back(std::move(*self));
    live.erase(self);
}

// ---------------------------------------------------------------------------------------------------------
// TPoolWorker

TPoolWorker::~TPoolWorker() = default;

void TPoolWorker::Terminate() {
    // Set first, so an ExecuteTask that polls Canceled stops, and its DoneTask reports wsReady
    // without firing OnDone.
    FCanceled.store(true);
    TPoolThread::Terminate();
}

void TPoolWorker::ExecutionLoop() {
    // Reset on every pass, including wakeups that bring no batch.
    FDoneReported = false;
    struct ClearCanceled {
        TPoolWorker& worker;
        ~ClearCanceled() {
            // After DoneTask the manager cleared it; the worker may already hold its next batch.
            if (!worker.FDoneReported)
                worker.FCanceled.store(false);
        }
    } clearCanceled{*this};
    // Only Dispatch sets wsBusy and the context task, so wakeups such as Terminate run no task.
    if (FContextTask && FState.load() == wsBusy) {
        FireEvent(teStart);
        ExecuteTask();
    }
}

void TPoolWorker::FinalizeThread() {
    FOwner.WorkerTerminated(*this);
}

void TPoolWorker::DoneTask(bool successful) {
    if (FDoneReported)
        throw std::logic_error("DoneTask called twice for one task");
    TWorkerState reported = wsReady;
    // A cancelled batch fires nothing; its tasks were already removed by the cancel, so reporting
    // wsReady removes nothing more.
    if (!FCanceled.load()) {
        FContextTask->FState = successful ? tsSuccess : tsError;
        FireEvent(teDone);
        reported = wsTaskDone;
    }
    // Set before the report, so ClearCanceled leaves FCanceled alone; the manager clears it
    // instead.
    FDoneReported = true;
    FOwner.WorkerTaskDone(*this, reported);
}

void TPoolWorker::FireEvent(TTaskEvent event) {
    struct Fired {
        std::unique_ptr<TPoolTask> clone;
        std::shared_ptr<std::atomic<std::uint8_t>> outcome;
    };
    std::vector<Fired> fired;
    {
        // A shared lock suffices: the manager changes FProcessTasks only under the exclusive lock.
        std::shared_lock lock(FOwner.FTasksLock);
        // Every task of FProcessTasks is still in FTasks: a cancel takes the tasks it removes out of here.
        for (TPoolTask* task : FProcessTasks) {
            const auto& handler = event == teStart ? task->FOnStart : task->FOnDone;
            if (handler)
                fired.push_back({task->Clone(), task->FOutcome});
        }
    }
    if (fired.empty())
        return;
    TPoolTask& context = *FContextTask;
    // Captures by reference are possible because Synchronize waits for the closure to finish.
    MainThread::Synchronize([&fired, &context, event] {
        for (auto& f : fired) {
            if (event == teDone) {
                std::uint8_t open = kOutcomeOpen;
                // Open becomes done only if no cancel got there first; CustomTaskCancel tries open
                // becomes cancelled, so each task gets exactly one of OnDone and OnCancel.
                if (!f.outcome->compare_exchange_strong(open, kOutcomeDone))
                    continue; // cancelled meanwhile: it gets OnCancel instead
                // The handler receives the context task, which holds what ExecuteTask stored, not
                // the clone.
                f.clone->FOnDone(context);
            } else if (f.outcome->load() != kOutcomeCancelled) {
                f.clone->FOnStart(context);
            }
        }
    });
}

// ---------------------------------------------------------------------------------------------------------
// TPoolManager: calls from any thread

TPoolManager::~TPoolManager() = default;

void TPoolManager::AddTask(std::unique_ptr<TPoolTask> task) {
    if (!task)
        throw std::invalid_argument("AddTask: no task");
    // The pool-owned fields are reset here, so the task always starts out pending.
    task->FState = tsUnknown;
    task->FProcessingBy = nullptr;
    task->FOutcome = std::make_shared<std::atomic<std::uint8_t>>(kOutcomeOpen);
    // Wrapped in a shared_ptr because std::function needs a copyable capture, and a unique_ptr is
    // not copyable.
    auto holder = std::make_shared<std::unique_ptr<TPoolTask>>(std::move(task));
    FContextProcedures.Add([this, holder] {
        const void* owner = (*holder)->FOwner;
        {
            std::unique_lock lock(FTasksLock);
            FTasks.push_back(std::move(*holder));
        }
        // Counts one more task for the owner, without notifying it.
        OwnerAddTasksCount(owner, 1, false, 0);
        FTasksSorted = false;
    });
}

void TPoolManager::CancelTasksBySame(const TPoolTask& task) {
    // Cloned at once so the caller may free its argument; the shared_ptr makes the capture
    // copyable.
    std::shared_ptr<const TPoolTask> same = task.Clone();
    FContextProcedures.Add(
        [this, same] { CustomTaskCancel([&same](const TPoolTask& t) { return same->IsTheSame(t); }); });
}

void TPoolManager::CancelTasksByOwner(const void* owner) {
    FContextProcedures.Add(
        [this, owner] { CustomTaskCancel([owner](const TPoolTask& t) { return t.FOwner == owner; }); });
}

void TPoolManager::CancelAllTasks() {
    FContextProcedures.Add([this] { CustomTaskCancel([](const TPoolTask&) { return true; }); });
}

bool TPoolManager::TaskExists(const TPoolTask& task) const {
    std::shared_lock lock(FTasksLock);
    // Runs on the calling thread under the read lock.
    return std::any_of(FTasks.begin(), FTasks.end(), [&](const auto& t) { return task.IsTheSame(*t); });
}

int TPoolManager::TasksCountByOwner(const void* owner) const {
    std::shared_lock lock(FTasksLock);
    return static_cast<int>(
        std::count_if(FTasks.begin(), FTasks.end(), [owner](const auto& t) { return t->FOwner == owner; }));
}

void TPoolManager::RegisterOwner(const void* owner, TStatusEvent onTasksStatus,
                                 TOwnerNotifyEvent onTasksComplete) {
    if (!owner)
        throw std::logic_error("You can't register a nil owner.");
    FContextProcedures.Add([this, owner, onTasksStatus = std::move(onTasksStatus),
                            onTasksComplete = std::move(onTasksComplete)] {
        // Registering again replaces the closures and keeps the counters.
        auto it = FindOwner(owner);
        if (it == FOwners.end()) {
            FOwners.push_back(TOwner{owner});
            it = FOwners.end() - 1;
        }
        it->OnTasksStatus = onTasksStatus;
        it->OnTasksComplete = onTasksComplete;
    });
}

void TPoolManager::UnregisterOwner(const void* owner) {
    FContextProcedures.Add([this, owner] {
        auto it = FindOwner(owner);
        if (it != FOwners.end())
            FOwners.erase(it);
    });
}

void TPoolManager::SetConcurrentWorkersCount(int count) {
    // The signal is set only on a real change; the manager reads both counts at the start of each
    // pass.
    if (FConcurrentWorkersCount.exchange(count) != count)
        FMainSignal.SetEvent();
}

void TPoolManager::SetSpareWorkersCount(int count) {
    if (FSpareWorkersCount.exchange(count) != count)
        FMainSignal.SetEvent();
}

namespace {
int PerCpu(int count) {
    const int product = count * static_cast<int>(std::thread::hardware_concurrency());
    // For example, 2 per CPU on 4 processors gives 8. A product of 0, from count 0 or an unknown
    // processor count, gives 2.
    return product == 0 ? 2 : product;
}
} // namespace

void TPoolManager::SetConcurrentWorkersCountPerCPU(int count) {
    SetConcurrentWorkersCount(PerCpu(count));
}

void TPoolManager::SetSpareWorkersCountPerCPU(int count) {
    SetSpareWorkersCount(PerCpu(count));
}

void TPoolManager::SetSortTasks(bool sort) {
    FContextProcedures.Add([this, sort] {
        if (sort != FSortTasks) {
            FSortTasks = sort;
            // Clearing FTasksSorted forces a sort on the next dispatch.
            FTasksSorted = false;
        }
    });
}

void TPoolManager::Terminate() {
    // Queued, so the worker list is read only on the manager thread.
    FContextProcedures.Add([this] {
        for (TPoolWorker* worker : FWorkers)
            worker->Terminate();
        TPoolThread::Terminate();
    });
}

// ---------------------------------------------------------------------------------------------------------
// TPoolManager: calls from its workers

void TPoolManager::RunOnManagerAndWait(const std::function<void()>& procedure) {
    // May live on this stack because SetEvent notifies while holding its lock, so this frame can
    // return as soon as WaitFor gets the lock.
    TAutoResetEvent ran;
    FContextProcedures.Add([&procedure, &ran] {
        procedure();
        ran.SetEvent();
    });
    ran.WaitFor();
}

void TPoolManager::WorkerTerminated(TPoolWorker& worker) {
    // Called from the worker's FinalizeThread; the worker frees itself only after this returns.
    RunOnManagerAndWait([this, &worker] {
        auto it = std::find(FWorkers.begin(), FWorkers.end(), &worker);
        if (it != FWorkers.end())
            FWorkers.erase(it);
        WorkersChanged();
    });
}

void TPoolManager::WorkerTaskDone(TPoolWorker& worker, TWorkerState state) {
    RunOnManagerAndWait([this, &worker, state] {
        // Only wsTaskDone removes the batch; a cancelled report finds its tasks already gone.
        if (state == wsTaskDone) {
            std::vector<std::unique_ptr<TPoolTask>> finished;
            {
                std::unique_lock lock(FTasksLock);
                for (TPoolTask* task : worker.FProcessTasks) {
                    auto it = std::find_if(FTasks.begin(), FTasks.end(),
                                           [task](const auto& t) { return t.get() == task; });
                    // A task cancelled meanwhile is already out of FTasks and already counted, so
                    // it is skipped here.
                    if (it == FTasks.end())
                        continue;
                    // Reported later in this same pass by ReportOwnersDone, after Execute has run
                    // this procedure.
                    FOwnersDoneList.push_back(task->FOwner);
                    // Freed when this scope ends, after the lock is released.
                    finished.push_back(std::move(*it));
                    FTasks.erase(it);
                }
                worker.FProcessTasks.clear();
            }
        }
        // Cleared here on the manager thread, so the clear cannot reach the worker's next batch.
        worker.FCanceled.store(false);
        worker.FState.store(wsReady);
    });
}

// ---------------------------------------------------------------------------------------------------------
// TPoolManager: the manager thread

void TPoolManager::InitializeThread() {
    // Self-ending stays off until a dispatch has found pending tasks.
    FDynamicTerminateEnabled = false;
}

bool TPoolManager::ExecutionLoopCondition() {
    // A terminated manager keeps running until its workers are gone, so their final reports are
    // still processed.
    return !(Terminated() && FWorkers.empty());
}

void TPoolManager::ExecutionLoop() noexcept {
    // Both counts are read once, so the whole pass uses consistent values.
    const int concurrent = FConcurrentWorkersCount.load();
    const int spare = FSpareWorkersCount.load();

    FContextProcedures.Execute();
    if (!Terminated())
        Dispatch(concurrent);
    if (!Terminated())
        ReportOwnersDone();
    // Runs even when terminated, so idle workers are released.
    TrimSpareWorkers(spare);
    // An on-demand manager with no spare workers and no tasks ends itself. Terminate only queues
    // the request, and the next pass runs it.
    if (!Terminated() && FDynamicTerminateEnabled && spare == 0) {
        bool empty;
        {
            std::shared_lock lock(FTasksLock);
            empty = FTasks.empty();
        }
        if (empty) {
            Terminate();
            FMainSignal.SetEvent();
        }
    }
}

void TPoolManager::FinalizeThread() {
    std::shared_lock lock(FTasksLock); // no reader is left inside the task list
}

void TPoolManager::DoTerminate() {
    TPoolThread::DoTerminate();
    // Drains until a round runs nothing, so procedures queued during the handler are still run.
    while (FContextProcedures.Execute() > 0) {
    }
}

bool TPoolManager::IsWorker(const TPoolWorker* worker) const {
    return std::find(FWorkers.begin(), FWorkers.end(), worker) != FWorkers.end();
}

void TPoolManager::Dispatch(int concurrent) {
    const auto workers = static_cast<int>(FWorkers.size());
    auto liveReady = [this]() -> TPoolWorker* {
        for (TPoolWorker* w : FWorkers)
            if (!w->Terminated() && w->FState.load() == wsReady)
                return w;
        return nullptr;
    };
    // Nothing to do when no new worker may be made and none is ready.
    if (!(workers < concurrent || liveReady()))
        return;

    std::unique_lock lock(FTasksLock);
    if (FSortTasks && !FTasksSorted) {
        // The sort is stable, so tasks of equal priority keep the order in which they were added.
        std::stable_sort(FTasks.begin(), FTasks.end(),
                         [](const auto& l, const auto& r) { return TPoolTask::ComparePriority(*l, *r) < 0; });
        FTasksSorted = true;
    }
    auto nextPending = [this](std::size_t from) {
        // Only tsUnknown tasks are pending; tasks in work are skipped.
        while (from < FTasks.size() && FTasks[from]->FState != tsUnknown)
            ++from;
        return from;
    };
    std::size_t i = nextPending(0);
    const bool foundPending = i < FTasks.size();
    while (i < FTasks.size()) {
        // When the limit was lowered below the live workers, no more work is handed out.
        if (static_cast<int>(FWorkers.size()) > concurrent)
            break;
        TPoolWorker* worker = liveReady();
        if (!worker && static_cast<int>(FWorkers.size()) < concurrent) {
            worker = CreateWorker();
            FWorkers.push_back(worker);
            WorkersChanged();
            // Started after it was listed; a signal set before its thread waits is kept by the
            // auto-reset event.
            worker->Start();
        }
        if (!worker)
            break;

        TPoolTask& first = *FTasks[i];
        std::vector<TPoolTask*> batch{&first};
        // Later pending tasks equal to the first join its batch. For A, B, A2 where A2 equals A,
        // the batch is A and A2, and B goes next.
        for (std::size_t j = i + 1; j < FTasks.size(); ++j)
            if (FTasks[j]->FState == tsUnknown && first.IsTheSame(*FTasks[j]))
                batch.push_back(FTasks[j].get());
        for (TPoolTask* task : batch) {
            task->FState = tsInWork;
            task->FProcessingBy = worker;
        }
        auto context = first.Clone();
        // The context clone's owner is the worker, not the task's owner.
        context->FOwner = worker;
        context->FState = tsInWork;
        worker->FContextTask = std::move(context);
        worker->FProcessTasks = std::move(batch);
        worker->FState.store(wsBusy);
        worker->FMainSignal.SetEvent();

        // The search resumes after the first task; tasks already batched are no longer tsUnknown.
        i = nextPending(i + 1);
    }
    // Self-ending is enabled by a dispatch that found pending tasks.
    if (foundPending)
        FDynamicTerminateEnabled = FDemandMode;
}

void TPoolManager::ReportOwnersDone() {
    for (std::size_t i = 0; i < FOwnersDoneList.size(); ++i) {
        // Only the last entry of a run of equal owners notifies. For w1, w1, w2: w1 is counted
        // twice with one notification, then w2 is counted once.
        const bool lastOfRun =
            i + 1 == FOwnersDoneList.size() || FOwnersDoneList[i + 1] != FOwnersDoneList[i];
        OwnerAddTasksCount(FOwnersDoneList[i], 0, lastOfRun, 1);
    }
    FOwnersDoneList.clear();
}

void TPoolManager::TrimSpareWorkers(int spare) {
    for (;;) {
        int ready = 0;
        TPoolWorker* first = nullptr;
        for (TPoolWorker* w : FWorkers) {
            if (w->Terminated() || w->FState.load() != wsReady)
                continue;
            if (!first)
                first = w;
            ++ready;
        }
        // Terminates the first ready worker on each round until at most spare ones remain. With 5
        // ready and spare 3, two are terminated; terminated workers are skipped when recounting.
        if (ready <= spare || !first)
            return;
        first->Terminate();
    }
}

void TPoolManager::CustomTaskCancel(const std::function<bool(const TPoolTask&)>& predicate) {
    std::vector<std::unique_ptr<TPoolTask>> cancelList;
    std::vector<std::unique_ptr<TPoolTask>> freeList;
    {
        std::unique_lock lock(FTasksLock);
        std::vector<std::unique_ptr<TPoolTask>> kept;
        kept.reserve(FTasks.size());
        for (auto& owned : FTasks) {
            TPoolTask& task = *owned;
            if (!predicate(task)) {
                kept.push_back(std::move(owned));
                continue;
            }
            // Only a task in work points at a worker.
            TPoolWorker* worker = task.FState == tsInWork ? task.FProcessingBy : nullptr;
            // A cancelled task counts as done for its owner.
            FOwnersDoneList.push_back(task.FOwner);
            // FProcessingBy may name a worker that has already left the pool.
            if (worker && IsWorker(worker)) {
                auto& batch = worker->FProcessTasks;
                batch.erase(std::remove(batch.begin(), batch.end(), &task), batch.end());
                // The worker is marked cancelled only when no task of its batch remains.
                if (batch.empty() && !worker->FCanceled.load() && worker->FState.load() == wsBusy)
                    worker->FCanceled.store(true);
            }
            std::uint8_t open = kOutcomeOpen;
            // This fails when OnDone already won, and the task is then freed without OnCancel.
            const bool cancelled = task.FOutcome->compare_exchange_strong(open, kOutcomeCancelled);
            (cancelled && task.FOnCancel ? cancelList : freeList).push_back(std::move(owned));
        }
        FTasks.swap(kept);
    }
    // Freed outside the lock.
    freeList.clear();
    if (cancelList.empty())
        return;
    auto list = std::make_shared<std::vector<std::unique_ptr<TPoolTask>>>(std::move(cancelList));
    // Queued without waiting; the list owns the tasks until their handlers have run.
    MainThread::Queue([list] {
        for (auto& task : *list)
            task->FOnCancel(*task);
        list->clear();
    });
}

std::vector<TPoolManager::TOwner>::iterator TPoolManager::FindOwner(const void* owner) {
    return std::find_if(FOwners.begin(), FOwners.end(),
                        [owner](const TOwner& o) { return o.Owner == owner; });
}

void TPoolManager::OwnerAddTasksCount(const void* owner, int totalToAdd, bool notify, int doneToAdd) {
    // Nothing happens for a null owner or when both deltas are zero.
    if (!owner || (totalToAdd == 0 && doneToAdd == 0))
        return;
    auto it = FindOwner(owner);
    if (it == FOwners.end()) {
        if (totalToAdd == 0)
            return; // finished tasks of an owner that was unregistered meanwhile
        FOwners.push_back(TOwner{owner});
        it = FOwners.end() - 1;
    }
    it->TasksTotalCount += totalToAdd;
    it->TasksDoneCount += doneToAdd;
    // A copy for the queued closure, so later changes to the entry do not reach it.
    const TOwner snapshot = *it;
    // Progress is done over total; 1 of 4 reports 0.25.
    if (notify && snapshot.OnTasksStatus && snapshot.TasksDoneCount < snapshot.TasksTotalCount) {
        MainThread::Queue([snapshot] {
            snapshot.OnTasksStatus(snapshot.Owner, static_cast<float>(snapshot.TasksDoneCount) /
                                                       static_cast<float>(snapshot.TasksTotalCount));
        });
    } else if (snapshot.TasksDoneCount == snapshot.TasksTotalCount) {
        if (notify && (snapshot.OnTasksStatus || snapshot.OnTasksComplete)) {
            MainThread::Queue([snapshot] {
                if (snapshot.OnTasksStatus)
                    snapshot.OnTasksStatus(snapshot.Owner, 1.0f);
                if (snapshot.OnTasksComplete)
                    snapshot.OnTasksComplete(snapshot.Owner);
            });
        }
        it->TasksTotalCount = 0;
        it->TasksDoneCount = 0;
        if (!it->OnTasksStatus && !it->OnTasksComplete)
            FOwners.erase(it); // the same as an entry at 0 of 0 without closures
    }
}

} // namespace subvane
