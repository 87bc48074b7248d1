#pragma once

#include "platform/Desktop.h"

namespace subvane::forms {

// The desktop as the windows use it: a file is shown selected in the file manager (over D-Bus);
// where no file manager offers that, its folder is opened instead.
class TFileManagerDesktop : public TDesktop {
public:
    void ShowInFileManager(const std::string& path) override;
};

} // namespace subvane::forms
