#pragma once

#include <QTimer>

namespace subvane::forms {

class TCheckRegistryFrm;
class TNapisyTestoweFrm;
class TTrayIcon;

// The first start: a tray message on how to reach the program, and 3 s later the offer of the
// connection test, unless the integration check is showing (one question at a time).
class TPierwszeUruchomienie {
public:
    TPierwszeUruchomienie(bool pierwsze, TTrayIcon& tray, TCheckRegistryFrm& checkRegistry,
                          TNapisyTestoweFrm& napisyTestowe);

    QTimer TestoweNapisyTimer;
    void TestoweNapisyTimerTimer();

private:
    TCheckRegistryFrm& checkRegistry_;
    TNapisyTestoweFrm& napisyTestowe_;
};

} // namespace subvane::forms
