// The process-wide registries of the ThreadPool unit and the class-level operations of
// TPoolManager on them. A manager class is identified by std::type_index of its exact (most derived)
// type. All of this runs on the main thread; the registries are still guarded by a mutex so
// that a stray call from another thread cannot corrupt them (the mutex is never held while a demand
// procedure or the pools' main-thread work runs).
#include "platform/BackgroundWork.h"
#include "platform/MainThread.h"
#include "pool/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>

namespace subvane {
namespace {

struct Registries {
    std::mutex mutex;
    std::vector<TPoolManager*> singletons; // slots; null = empty
    std::vector<TPoolManager::TDemandProcAssign> demandProcs;
    std::vector<TPoolManager::TOwnersAssign> ownerStash;
};

// Freed at exit.
Registries& R() {
    static Registries registries;
    return registries;
}

void RequireDerived(std::type_index managerClass, const char* operation) {
    if (managerClass == std::type_index(typeid(TPoolManager)))
        throw std::logic_error(std::string(operation) + " must be called on a derived class.");
}

std::type_index ClassOf(const TPoolManager& manager) {
    return typeid(manager);
}

TPoolManager::TDemandProcAssign* FindDemandProc(std::type_index managerClass) {
    for (auto& assign : R().demandProcs)
        if (assign.ManagerClass == managerClass)
            return &assign;
    return nullptr;
}

} // namespace

// Returns the registered manager of exactly this class, or creates, starts and configures a new
// one. The registry lock is dropped before the factory, Start and the demand procedure run, and is
// taken again only to store the result.
TPoolManager* TPoolManager::SingletonOf(std::type_index managerClass, TFactory create) {
    RequireDerived(managerClass, "Singleton");
    // Copied out under the lock, so the procedure runs without the mutex and an unregister
    // meanwhile cannot destroy it while it runs.
    TDemandProc demandProc;
    {
        std::lock_guard lock(R().mutex);
        for (TPoolManager* manager : R().singletons)
            if (manager && ClassOf(*manager) == managerClass)
                return manager;
        if (auto* assign = FindDemandProc(managerClass))
            demandProc = assign->DemandProc;
    }
    // FactoryOf yields a null factory for an abstract manager class, so no instance can be made.
    if (!create)
        throw std::logic_error(std::string("Singleton: ") + managerClass.name() + " is abstract");

    TPoolManager* manager = create();
    // The end-of-thread handler runs on the main thread, where SingletonThreadEnded frees this
    // slot and stashes the owners.
    manager->FOnTerminate = [](TPoolThread& thread) {
        SingletonThreadEnded(static_cast<TPoolManager&>(thread));
    };
    // An on-demand manager may end itself once idle, and its owners are stashed when it ends.
    manager->FDemandMode = static_cast<bool>(demandProc);
    // Started before the demand procedure runs, so the settings and owners it queues are processed
    // by a live manager thread.
    manager->Start();
    if (demandProc) {
        try {
            demandProc(*manager);
        } catch (...) {
            manager->Terminate(); // never registered; it ends by itself
            throw;
        }
    }

    // Registered only after the demand procedure succeeded; a manager whose procedure threw never
    // takes a slot.
    std::lock_guard lock(R().mutex);
    auto& slots = R().singletons;
    auto empty = std::find(slots.begin(), slots.end(), nullptr);
    if (empty == slots.end()) {
        const std::size_t used = slots.size();
        // Grows by four slots at a time; with 4 slots all used, the size becomes 8 and the new
        // manager takes index 4.
        slots.resize(used + 4, nullptr);
        // Recomputed because resize invalidates the earlier iterator.
        empty = slots.begin() + static_cast<std::ptrdiff_t>(used);
    }
    *empty = manager;
    return manager;
}

bool TPoolManager::HasSingletonOf(std::type_index managerClass) {
    RequireDerived(managerClass, "HasSingleton");
    std::lock_guard lock(R().mutex);
    return std::any_of(R().singletons.begin(), R().singletons.end(),
                       [&](TPoolManager* m) { return m && ClassOf(*m) == managerClass; });
}

// A null procedure means the same as unregistering the class.
void TPoolManager::RegisterSingletonOnDemandProcOf(std::type_index managerClass, TDemandProc proc) {
    RequireDerived(managerClass, "RegisterSingletonOnDemandProc");
    if (!proc) {
        UnregisterSingletonOnDemandProcOf(managerClass);
        return;
    }
    std::lock_guard lock(R().mutex);
    // Reuse order: this class's own entry, then a freed slot, then a new one. After registering A
    // and B and unregistering A, registering C takes A's old slot.
    auto* assign = FindDemandProc(managerClass);
    if (!assign)
        assign = FindDemandProc(typeid(void)); // a free slot
    if (!assign)
        assign = &R().demandProcs.emplace_back();
    assign->ManagerClass = managerClass;
    assign->DemandProc = std::move(proc);
}

bool TPoolManager::HasSingletonOnDemandProcOf(std::type_index managerClass) {
    RequireDerived(managerClass, "HasSingletonOnDemandProc");
    std::lock_guard lock(R().mutex);
    return FindDemandProc(managerClass) != nullptr;
}

void TPoolManager::UnregisterSingletonOnDemandProcOf(std::type_index managerClass) {
    RequireDerived(managerClass, "UnregisterSingletonOnDemandProc");
    // Declared before the lock_guard: locals are destroyed in reverse order, so the mutex is
    // released before the closure's destructor runs.
    TDemandProc dropped; // destroyed outside the lock
    std::lock_guard lock(R().mutex);
    if (auto* assign = FindDemandProc(managerClass)) {
        // The slot stays in the vector, marked free by typeid(void), and is reused by the next
        // registration.
        assign->ManagerClass = typeid(void);
        dropped = std::move(assign->DemandProc);
        // A moved-from std::function is left in an unspecified state; nulling it leaves the free
        // slot empty.
        assign->DemandProc = nullptr;
    }
}

// The end-of-thread handler of a singleton manager, on the main thread while the manager thread waits.
void TPoolManager::SingletonThreadEnded(TPoolManager& manager) {
    std::lock_guard lock(R().mutex);
    auto& slots = R().singletons;
    // Replacing the pointer with null, rather than erasing it, keeps every other slot at its
    // position.
    std::replace(slots.begin(), slots.end(), &manager, static_cast<TPoolManager*>(nullptr));
    if (!manager.FDemandMode)
        return;
    const std::type_index managerClass = ClassOf(manager);
    auto& stash = R().ownerStash;
    auto entry = std::find_if(stash.begin(), stash.end(),
                              [&](const TOwnersAssign& a) { return a.ManagerClass == managerClass; });
    if (entry == stash.end()) {
        // One entry per class; an existing entry's owners are replaced below.
        stash.push_back(TOwnersAssign{managerClass, {}});
        entry = stash.end() - 1;
    }
    entry->Owners.clear();
    for (const TOwner& owner : manager.FOwners) {
        // Owners without closures are not kept, since a restored entry without closures would
        // notify nothing.
        if (!owner.OnTasksStatus && !owner.OnTasksComplete)
            continue;
        TOwner kept = owner;
        // The counters restart at 0 because the ended manager's tasks are gone with it.
        kept.TasksTotalCount = 0;
        kept.TasksDoneCount = 0;
        entry->Owners.push_back(std::move(kept));
    }
    // No empty entry is kept, so RestoreOwners finds an entry only when there is something to
    // restore.
    if (entry->Owners.empty())
        stash.erase(entry);
}

bool TPoolManager::RestoreOwners() {
    const std::type_index managerClass = ClassOf(*this);
    // A shared_ptr because the queued std::function must be copyable; the vector itself is moved,
    // not copied.
    auto owners = std::make_shared<std::vector<TOwner>>();
    {
        std::lock_guard lock(R().mutex);
        auto& stash = R().ownerStash;
        auto entry = std::find_if(stash.begin(), stash.end(),
                                  [&](const TOwnersAssign& a) { return a.ManagerClass == managerClass; });
        if (entry == stash.end() || entry->Owners.empty())
            return false;
        *owners = std::move(entry->Owners);
        stash.erase(entry);
    }
    // Queued like every other change of the owner list, so it stays in order with them.
    FContextProcedures.Add([this, owners] { FOwners = std::move(*owners); });
    // True means the replacement is queued; it takes effect when the manager thread runs its
    // procedures.
    return true;
}

void TPoolManager::DispatchOwnerDestroyed(const void* owner) {
    if (!MainThread::IsMainThread())
        throw std::logic_error("Call DispatchOwnerDestroyed from the main thread");
    if (!owner)
        return;
    // The managers are collected under the lock and the procedures are queued after it is
    // released.
    std::vector<TPoolManager*> managers;
    {
        std::lock_guard lock(R().mutex);
        for (TPoolManager* manager : R().singletons)
            if (manager && !manager->Terminated())
                managers.push_back(manager);
    }
    auto processed = std::make_shared<std::atomic<int>>(0);
    for (TPoolManager* manager : managers) {
        // UnregisterOwner and CancelTasksByOwner only queue their work, so the Execute call inside
        // runs both before this procedure counts itself as processed.
        manager->FContextProcedures.Add([manager, owner, processed] {
            manager->UnregisterOwner(owner);
            manager->CancelTasksByOwner(owner);
            manager->FContextProcedures.Execute();
            processed->fetch_add(1);
        });
    }
    // The main thread keeps pumping its queued work while it waits, because a manager's worker may
    // be blocked in a call to the main thread. CheckSynchronize is given 50 between checks.
    while (processed->load() < static_cast<int>(managers.size()))
        MainThread::CheckSynchronize(50);
    // The owner's closures that the commits made due (OnCancel, progress) run while it is still alive.
    MainThread::CheckSynchronize(0);

    // Removing the owner from the stash keeps a later RestoreOwners from bringing back an owner
    // that no longer exists.
    std::lock_guard lock(R().mutex);
    auto& stash = R().ownerStash;
    for (auto& entry : stash)
        std::erase_if(entry.Owners, [owner](const TOwner& o) { return o.Owner == owner; });
    // Entries left with no owners are dropped, so no stash entry is ever empty.
    std::erase_if(stash, [](const TOwnersAssign& a) { return a.Owners.empty(); });
}

void TPoolManager::TerminateSingletonInstances(bool wait) {
    if (!MainThread::IsMainThread())
        throw std::logic_error("Call TerminateSingletonInstances from the main thread");
    std::vector<TPoolManager*> managers;
    {
        std::lock_guard lock(R().mutex);
        for (TPoolManager* manager : R().singletons)
            if (manager)
                managers.push_back(manager);
    }
    // Terminate only queues the request on each manager; the slots are cleared later, by the
    // end-of-thread handlers.
    for (TPoolManager* manager : managers)
        manager->Terminate();
    if (!wait || managers.empty())
        return;
    auto anyLive = [] {
        std::lock_guard lock(R().mutex);
        return std::any_of(R().singletons.begin(), R().singletons.end(), [](TPoolManager* m) { return m; });
    };
    // A slot clears only when its manager's end-of-thread handler has run on this thread, so this
    // loop must keep pumping main-thread work or it would never finish.
    while (anyLive())
        MainThread::CheckSynchronize(50);
}

// The order matters: singletons end first, then every pool thread (workers included) is waited for
// by count, then the handles are joined, then leftover main-thread work is run until
// CheckSynchronize returns false.
void ShutdownPools() {
    TPoolManager::TerminateSingletonInstances(true);
    while (TPoolThread::RunningCount() > 0)
        MainThread::CheckSynchronize(50);
    TPoolThread::JoinEndedThreads();
    while (MainThread::CheckSynchronize(0)) {
    }
}

TThreadsEndWithMain::~TThreadsEndWithMain() {
    // The pools are shut down before the background work is stopped.
    ShutdownPools();
    StopBackgroundWork();
}

} // namespace subvane
