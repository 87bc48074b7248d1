#pragma once

#include "platform/Desktop.h"
#include "service/SubtitlesFileSearcher.h"
#include "service/WysylanieNapisow.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QMenu;
class QModelIndex;
class QProgressBar;
class QPushButton;
class QTreeView;

namespace subvane::forms {

class TChangeAutorFrm;

// What the upload window needs from the program around it.
class TSubtitlesFileSearcherHost {
public:
    virtual ~TSubtitlesFileSearcherHost() = default;
    virtual TDesktop& Desktop() = 0;
    // The tray icon's upload animation.
    virtual void AnimacjaWysylania(bool on) = 0;
    // The advice about adding subtitles: offered in a balloon when the window opens, or opened.
    virtual void PoradaWBalonie() = 0;
    virtual void PokazPorade() = 0;
    // The login gate before sending: false when the user gave up.
    virtual bool ZalogujDoWyslania() = 0;
};

// "Wyszukiwanie napisów znajdujących się na dysku twardym": subtitle files found in a folder tree,
// checked, chosen by the user and sent to the service.
class TSubtitlesFileSearcherFrm : public QWidget, private TWysylanieNapisow::TUi {
    Q_OBJECT
public:
    explicit TSubtitlesFileSearcherFrm(TSubtitlesFileSearcherHost& host, QWidget* parent = nullptr);
    ~TSubtitlesFileSearcherFrm() override;

    // Scans `folder` and shows the window; while an earlier sending runs, only brings the window up.
    void Szukaj(const std::string& folder);

    // The controls' handlers.
    void StopSearchButtonClick();
    void SendButtonClick();
    void ListView1Click(int row, int column);
    void ZmienAutora(int row);
    void Otwrznapisy1Click();
    void Otwrzlokalizacj1Click();
    void Usunapisyzlisty1Click();

    const std::vector<std::shared_ptr<TSubSearchResult>>& WynikiWyszukiwania() const;
    bool Szukanie() const { return watek_ != nullptr; }
    bool WyslanoNapisy() const { return FWyslanoNapisy; }
    int uruchomionych_watkow() const { return wysylanie_->uruchomionych_watkow(); }
    QTreeView* ListView1() const { return list_; }
    TChangeAutorFrm* ChangeAutorFrm() const { return changeAutor_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class TWynikiModel; // the list's rows

    void CreatePopupMenu();
    void FormShow();
    void WatekWyszukiwanieTerminate();
    void PorzucSzukanie();
    int WybranyWiersz() const;
    void UstawPrzyciski(bool stop, bool send, bool close);

    // TWysylanieNapisow::TUi
    void Wyslano(int ID, bool dodane) override;
    void Postep(float progress) override;
    void Zakonczono(int dodanoNowych) override;

    TSubtitlesFileSearcherHost& host_;
    std::vector<std::string> Dirs;
    bool FWyslanoNapisy = false;
    std::unique_ptr<TWysylanieNapisow> wysylanie_;
    std::unique_ptr<TThreadSearchFiles> watek_;

    QLabel* label1_;
    QLabel* label2_;
    QProgressBar* progress_;
    QGroupBox* group_;
    TWynikiModel* model_;
    QTreeView* list_;
    QLabel* porada_;
    QPushButton* stop_;
    QPushButton* send_;
    QPushButton* close_;
    QMenu* popup_;
    TChangeAutorFrm* changeAutor_;
};

} // namespace subvane::forms
