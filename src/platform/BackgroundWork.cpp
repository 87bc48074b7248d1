#include "platform/BackgroundWork.h"

#include "platform/MainThread.h"

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace subvane {
namespace {

struct TJob {
    std::jthread thread;
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);
};

// Every thread started here, until it is joined: the ended ones when the next job starts, the rest
// at the program's end.
struct TJobs {
    std::mutex mutex;
    std::list<TJob> jobs;

    // Under the lock.
    void JoinEnded() {
        jobs.remove_if([](TJob& job) {
            if (!*job.ended)
                return false;
            job.thread.join(); // its function has returned: this is immediate
            return true;
        });
    }
};

TJobs& Jobs() {
    static TJobs jobs;
    return jobs;
}

} // namespace

std::stop_source RunInBackground(std::function<void(std::stop_token)> work, std::function<void()> done) {
    TJobs& all = Jobs();
    std::lock_guard lock(all.mutex);
    all.JoinEnded();
    TJob& job = all.jobs.emplace_back();
    job.thread = std::jthread(
        [work = std::move(work), done = std::move(done), ended = job.ended](std::stop_token stop) mutable {
            try {
                work(stop);
            } catch (...) {
                // the work reports its failures through its own state
            }
            // Handed over even when cancelled, so that `done` and what it holds are freed on the main thread.
            MainThread::Queue([done = std::move(done), stop] {
                if (!stop.stop_requested())
                    done();
            });
            *ended = true;
        });
    return job.thread.get_stop_source();
}

void StopBackgroundWork() {
    std::list<TJob> running;
    {
        std::lock_guard lock(Jobs().mutex);
        running.swap(Jobs().jobs);
    }
    for (TJob& job : running)
        job.thread.request_stop();
    running.clear(); // each jthread joins as it goes
}

std::size_t BackgroundWorkRunning() {
    TJobs& all = Jobs();
    std::lock_guard lock(all.mutex);
    all.JoinEnded();
    return all.jobs.size();
}

} // namespace subvane
