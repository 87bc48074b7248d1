#pragma once

#include "platform/MainThread.h"
#include "platform/forms/Application.h"
#include "support/WaitUntil.h"

#include <QApplication>

#include <chrono>
#include <string>
#include <vector>

namespace subvane::test {

// For window tests: the Qt event loop drains MainThread, as in napisy, while the object lives.
class QtMainThread {
public:
    QtMainThread() { forms::DrainMainThreadInEventLoop(); }
    ~QtMainThread() { MainThread::SetWakeHook(nullptr); }
    QtMainThread(const QtMainThread&) = delete;
    QtMainThread& operator=(const QtMainThread&) = delete;
};

// Runs the event loop until `until` holds; false when 20 s pass first.
template <typename Condition> bool WaitFor(Condition until) {
    return PumpUntil(
        until,
        [] {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            forms::DrainMainThread(10); // waits a little for background work to hand something over
        },
        std::chrono::seconds(20));
}

} // namespace subvane::test
