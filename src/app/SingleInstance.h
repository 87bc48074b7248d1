#pragma once

#include "platform/LockFile.h"
#include "platform/MessageEndpoint.h"

#include <chrono>
#include <string>
#include <vector>

namespace subvane {

// One first instance per user: "SubvaneMutex" is held by it from its first moment, "SubvaneReadyMutex"
// once all its windows exist. A later start hands its command line over and ends.
class TSingleInstance {
public:
    TSingleInstance();

    bool IsFirst() const { return mutex_.Held(); }
    // The first instance is ready to take forwarded command lines.
    void MarkReady();

    enum class TForward { Sent, NoWindow, NotReady };
    // For a later start: waits (at most `wait`) until the first instance is ready, then sends it the
    // command line (program path first) through the endpoint of its main window.
    TForward Forward(const std::vector<std::string>& argv,
                     std::chrono::milliseconds wait = std::chrono::seconds(10)) const;

private:
    TLockFile mutex_;
    TLockFile ready_;
};

// The window class by which a later start finds the first instance's main window.
inline constexpr const char* kMainWindowClass = "TSubvaneFrm";

// Sends `text` + CR LF, in the ANSI code page and zero-terminated, to the window `hwnd` (dwData 0);
// nothing when `hwnd` is 0. False when the window did not answer.
bool WMSendDataString(const std::string& text, TWindowHandle hwnd, TWindowHandle from = 0);

// The lines of a text received that way (converted from the ANSI code page).
std::vector<std::string> ReceivedLines(std::string_view bytes);

} // namespace subvane
