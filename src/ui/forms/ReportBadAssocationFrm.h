#pragma once

#include "ui/ReportBadAssocation.h"
#include "ui/forms/PrzypiszFilm.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace subvane::forms {

class TwyszukiwarkaFrm;

// "Raportowanie błędnej okładki": proposes another movie for a video file whose association (and so
// its cover) the user thinks wrong. The question mark opens the movie search; the proposal goes to the
// service's moderators.
class TReportBadAssocationFrm : public QDialog {
    Q_OBJECT
public:
    TReportBadAssocationFrm(TwyszukiwarkaFrm& wyszukiwarka, TKonto konto);

    // Fills the report from a balloon result (FormShow) and shows the window modally; false when it was
    // not shown (no video).
    bool ShowFor(const TWynikPoszukiwan& wynik);
    // Fills the report from a balloon result without showing the window.
    void Wypelnij(const TWynikPoszukiwan& wynik);

    void Image2Click();  // the question mark
    void Button2Click(); // "Wyślij propozycję"

    const tReportBadAssoc& Raport() const { return raport_; }

    QLabel* Opis;         // the explanation
    QLabel* Image1;       // the current cover
    QLabel* Image2;       // the question mark, then the proposed movie's cover
    QPushButton* Button1; // "Anuluj"
    QPushButton* Button2; // "Wyślij propozycję"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TwyszukiwarkaFrm& wyszukiwarka_;
    TKonto konto_;
    tReportBadAssoc raport_;
};

} // namespace subvane::forms
