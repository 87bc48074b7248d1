/*
 * Keeps abandoned jthreads in a mutex-guarded list so they can finish after their owner is gone,
 * and lets the end of the program join them all.
 */
#include "platform/LeftThreads.h"

#include <mutex>
#include <vector>

namespace subvane {
namespace {

struct Left {
    std::mutex mutex;
    std::vector<std::jthread> threads;
};

Left& LeftOnes() {
    static Left left;
    return left;
}

} // namespace

void LeaveThread(std::jthread thread) {
    if (!thread.joinable())
        return;
    thread.request_stop();
    std::lock_guard lock(LeftOnes().mutex);
    LeftOnes().threads.push_back(std::move(thread));
}

void JoinLeftThreads() {
    std::vector<std::jthread> threads;
    {
        std::lock_guard lock(LeftOnes().mutex);
        // Swapping the list out lets the joins run without the mutex held; threads left after this
        // need a later call.
        threads.swap(LeftOnes().threads);
    }
    for (std::jthread& thread : threads)
        thread.join();
}

} // namespace subvane
