#include "app/SingleInstance.h"

#include "app/CommandLine.h"
#include "platform/CodePage.h"
#include "settings/Settings.h"

#include <iostream>
#include <thread>

namespace subvane {

TSingleInstance::TSingleInstance() : mutex_("SubvaneMutex"), ready_("SubvaneReadyMutex") {
    // The kernel lock decides who is first; the endpoint is opened only after that, so sixteen
    // simultaneous starts still give exactly one first instance.
    mutex_.TryAcquire();
}

void TSingleInstance::MarkReady() {
    ready_.TryAcquire();
}

TSingleInstance::TForward TSingleInstance::Forward(const std::vector<std::string>& argv,
                                                   std::chrono::milliseconds wait) const {
    auto deadline = std::chrono::steady_clock::now() + wait;
    while (!TLockFile::IsHeld("SubvaneReadyMutex")) {
        if (std::chrono::steady_clock::now() >= deadline)
            return TForward::NotReady;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    TWindowHandle window = FindWindowEndpoint(kMainWindowClass);
    if (window == 0)
        return TForward::NoWindow;
    return SendDataMessage(window, kTextUtf8, ForwardedText(WithAbsolutePaths(argv))) ? TForward::Sent
                                                                                      : TForward::NoWindow;
}

int HandOver(const TSingleInstance& instance, const std::vector<std::string>& argv) {
    if (instance.Forward(argv) == TSingleInstance::TForward::NotReady) {
        std::cerr << "napisy: uruchomiona kopia programu nie odpowiada; spróbuj ponownie za chwilę.\n";
        return 1;
    }
    return 0;
}

bool WMSendDataString(const std::string& text, TWindowHandle hwnd, TWindowHandle from, std::stop_token stop) {
    if (hwnd == 0)
        return false;
    std::string bytes = FromUtf8(text + "\r\n", AnsiCodePage()) + '\0';
    return SendDataMessage(hwnd, 0, bytes, from, 30000, std::move(stop)).has_value();
}

bool WMSendDataStringUtf8(const std::vector<std::string>& texts, TWindowHandle hwnd, TWindowHandle from) {
    return hwnd != 0 && SendDataMessage(hwnd, kTextUtf8, ForwardedText(texts), from).has_value();
}

std::vector<std::string> ReceivedLines(std::string_view bytes) {
    return SplitTextLines(ToUtf8(bytes.substr(0, bytes.find('\0')), AnsiCodePage()));
}

std::optional<std::vector<std::string>> ReceivedText(std::uint32_t dwData, std::string_view bytes) {
    if (dwData == 0)
        return ReceivedLines(bytes);
    if (dwData == kTextUtf8)
        return SplitForwardedText(bytes);
    return std::nullopt;
}

} // namespace subvane
