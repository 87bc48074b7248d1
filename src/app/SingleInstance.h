#pragma once

#include "platform/LockFile.h"
#include "platform/MessageEndpoint.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <stop_token>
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
    // command line (program path first, paths made absolute: the first instance works in another
    // folder) as ForwardedText (kTextUtf8) through the endpoint of its main window.
    TForward Forward(const std::vector<std::string>& argv,
                     std::chrono::milliseconds wait = std::chrono::seconds(10)) const;

private:
    TLockFile mutex_;
    TLockFile ready_;
};

// A later start's whole work: hands `argv` to the first instance; the exit status of the process
// (1, said on stderr, when the first instance does not answer).
int HandOver(const TSingleInstance& instance, const std::vector<std::string>& argv);

// The window class by which a later start finds the first instance's main window.
inline constexpr const char* kMainWindowClass = "TSubvaneFrm";

// dwData of what our own windows and processes send each other: texts in UTF-8, each followed by a zero
// byte (ForwardedText), which keeps every character of a path, a line break too. Texts to and from
// other programs go with dwData 0 in the ANSI code page, one per line.
inline constexpr std::uint32_t kTextUtf8 = 0x38465455; // "UTF8"

// Sends `text` + CR LF, in the ANSI code page and zero-terminated, to the window `hwnd` (dwData 0);
// nothing when `hwnd` is 0. False when the window did not answer (or `stop` came first).
bool WMSendDataString(const std::string& text, TWindowHandle hwnd, TWindowHandle from = 0,
                      std::stop_token stop = {});
// Texts (a download's outcome and its video) with dwData kTextUtf8, to a window of this program.
bool WMSendDataStringUtf8(const std::vector<std::string>& texts, TWindowHandle hwnd, TWindowHandle from = 0);

// The lines of a text received from another program (converted from the ANSI code page).
std::vector<std::string> ReceivedLines(std::string_view bytes);
// The texts received either way, by its dwData; nullopt for any other dwData.
std::optional<std::vector<std::string>> ReceivedText(std::uint32_t dwData, std::string_view bytes);

} // namespace subvane
