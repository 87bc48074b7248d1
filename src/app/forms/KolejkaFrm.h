#pragma once

#include "app/Kolejka.h"
#include "platform/Desktop.h"
#include "platform/MessageEndpoint.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QProgressBar;
class QTimer;
class QTreeView;

namespace subvane::forms {

class TKolejkaModel;
class TWindowEndpoint;

// "Kolejka napisów oczekujących na pobranie": the videos still without subtitles, searched again
// on request, with the outcomes arriving at the window's own endpoint.
class TKolejkaFrm : public QMainWindow {
    Q_OBJECT
public:
    // Starts one download whose outcome is reported to the window `notifyHandle`.
    using TPobierz = std::function<void(const std::string& filePath, TWindowHandle notifyHandle)>;

    TKolejkaFrm(TProfileFile& kolejkaIni, TDesktop& desktop, TPobierz pobierz, QWidget* parent = nullptr);
    ~TKolejkaFrm() override;

    // Opens the window in the middle of the screen, or brings it to the front when it is open.
    void Pokaz();

    TWindowHandle Handle() const;
    const TKolejka& Kolejka() const { return kolejka_; }
    int ProgressValue() const;
    bool SearchEnabled() const;

    // The menu commands.
    void WyszukajNapisy();
    void UsunZaznaczone();
    void UsunZNapisamiNaDysku();
    void UsunWszystkie();
    void OtworzKatalog();
    void UstawPowiadomienie();
    void SelectRow(int row);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::int32_t ReceiveOutcome(std::uint32_t dwData, std::string_view text);
    int SelectedRow() const;
    void Refresh();

    TKolejka kolejka_;
    TDesktop& desktop_;
    TPobierz pobierz_;
    TKolejkaModel* model_;
    QTreeView* list_;
    QProgressBar* progress_;
    QAction* wyszukaj_;
    QTimer* nextTries_; // the column "Następna próba" follows the clock while the window shows
    TWindowEndpoint* endpoint_;
};

} // namespace subvane::forms
