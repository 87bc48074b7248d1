#include "app/forms/UnsavedSettingsNotice.h"

#include "platform/forms/MessageBox.h"
#include "settings/Settings.h"

#include <QPointer>
#include <QTimer>

#include <iostream>

namespace subvane::forms {

TUnsavedSettingsNotice::TUnsavedSettingsNotice() {
    KeepUnsavedSettings([self = QPointer<TUnsavedSettingsNotice>(this)](const std::string& folder,
                                                                        const std::string& reason) {
        const std::string text = "Nie udało się zapisać ustawień w " + folder + ": " + reason +
                                 ". Zmiany obowiązują do zamknięcia programu.";
        std::cerr << "napisy: " << text << '\n';
        if (self)
            QTimer::singleShot(0, self,
                               [text] { ShowMessage(TMessageKind::Warning, text, TMessageButtons::Ok); });
    });
}

TUnsavedSettingsNotice::~TUnsavedSettingsNotice() {
    KeepUnsavedSettings({});
}

} // namespace subvane::forms
