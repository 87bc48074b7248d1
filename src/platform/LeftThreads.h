#pragma once

#include <thread>

namespace subvane {

// Background threads whose owner is gone (a window closed while its work runs). The owner asks the
// thread to stop and leaves it here instead of joining it on the main thread; the program joins them
// all before it ends.
void LeaveThread(std::jthread thread); // requests the stop
// Joins every thread left so far (main thread, at the end of main).
void JoinLeftThreads();

} // namespace subvane
