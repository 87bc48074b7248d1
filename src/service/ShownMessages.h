#pragma once

#include <string>

namespace subvane {

// [msg] of the settings: one key per message the service attached to an answer, the lower-case hex
// MD5 of its lower-cased address, true once it was shown or must not be shown again. Its default
// differs by reader (false where a download decides whether to show it, true in the message window).
bool MsgShown(const std::string& address, bool def);
void SetMsgShown(const std::string& address, bool shown);

} // namespace subvane
