#pragma once

#include <cstdint>

namespace subvane::devserver {

// The bits of the "mode" field: each asks the service for one operation.
enum TApiMode : std::uint32_t {
    kGetSubtitles = 0x1,
    kGetCover = 0x2,
    kGetAdvert = 0x4,
    kSendVideoInfo = 0x8,
    kGetUpdateInfo = 0x10,
    kGetUserInfo = 0x20,
    kSendReportBadSubs = 0x40,
    kSendAddFileAssocation = 0x80,
    kSendReplaceFileAssocation = 0x100,
    kSendSubtitles = 0x200,
    kSendChangedSubtitles = 0x400,
    kCheckSubsInDB = 0x800,
    kCreateAccount = 0x1000,
    kResetPassword = 0x2000,
    kSendInformation = 0x4000,
    kGetWaiting4Moderate = 0x10000,
    kAllowSubs = 0x20000,
    kDeleteFileAssocation = 0x40000,
    kDeleteSubs = 0x80000,
    kGetTranslators = 0x100000,
    kAddTranslator = 0x200000,
    kGetSubAuthorsMy = 0x400000,
    kGetSubAuthorsOther = 0x800000,
    kAddSubAuthor = 0x1000000,
    kDeleteSubAuthor = 0x2000000,
    kCopyAllSubAuthors = 0x4000000,
    kDeleteReports = 0x10000000,
};

} // namespace subvane::devserver
