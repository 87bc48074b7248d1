#pragma once

#include <QObject>

namespace subvane::forms {

// While it lives, a setting that cannot be written keeps its value for this run, and the user is
// told once: "Nie udało się zapisać ustawień w <folder>: <reason>. Zmiany obowiązują do zamknięcia
// programu." (after the control that wrote it has done its work).
class TUnsavedSettingsNotice : public QObject {
    Q_OBJECT
public:
    TUnsavedSettingsNotice();
    ~TUnsavedSettingsNotice() override;
};

} // namespace subvane::forms
