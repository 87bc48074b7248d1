/*
 * Checks that the shown-message record keys an address by its lower-cased form. MsgShown returns
 * its second argument until SetMsgShown stores the address. After that, the msg section holds
 * exactly one key, and any spelling of the address is found.
 */
#include "service/ShownMessages.h"

#include "settings/Settings.h"
#include "subtitles/md5.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

TEST(ShownMessages, OneKeyPerAddressWhateverItsLetters) {
    test::TempDir dir;
    OpenSettingsFiles(dir.path());
    // Nothing is stored yet, so whichever default is passed comes back.
    EXPECT_FALSE(MsgShown("http://Example.org/Wiadomosc", false));
    EXPECT_TRUE(MsgShown("http://Example.org/Wiadomosc", true));
    SetMsgShown("http://Example.org/Wiadomosc", true);
    // The key is the MD5 of the lower-cased address.
    const std::string key = MD5DigestToHex(MD5OfBytes("http://example.org/wiadomosc"));
    EXPECT_EQ(SettingsInifile().ReadSection("msg"), std::vector<std::string>{key});
    EXPECT_TRUE(MsgShown("http://example.org/wiadomosc", false));
}

} // namespace
} // namespace subvane
