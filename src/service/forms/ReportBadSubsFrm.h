#pragma once

#include "service/ApiSubvane.h"
#include "service/svMovie.h"
#include "subtitles/MediaInfo.h"
#include "subtitles/svNapisy.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace subvane::forms {

// "Raportowanie złych napisów": the user tells the service's moderators what is wrong with the
// subtitles of one download. Made once and reused.
class TReportBadSubsFrm : public QDialog {
    Q_OBJECT
public:
    explicit TReportBadSubsFrm(QWidget* parent = nullptr);

    // The result balloon's report button. Runs the login gate first (a cancelled login opens
    // nothing), then shows the window modally, filled from the result on display (the video, its
    // subtitles if any, their language and the movie if known): its facts are taken now, the answers
    // and the comment start empty. Returns whether the window opened.
    bool ShowFor(TMediaInfo& video, const TNapisy* napisy, const std::string& lang, const TsvMovie* film);

    // "Wyślij raport": checks the answers in order (the first missing one is painted red and named
    // in a warning), then sends the report with the stored login in the background. No answer keeps
    // the window open; an accepted or a refused report is told and closes it.
    void Button2Click();

    const tReportBadSubs& Raport() const { return raport_; }

    std::array<QLabel*, 3> Pytania;   // the three questions
    std::array<QComboBox*, 3> Wybory; // their choices: ProblemKind, ProblemPercent, ProblemPlayer
    QPlainTextEdit* Memo1;            // "Dodatkowe informacje:"

signals:
    // After a send: whether the service answered.
    void ReportFinished(bool answered);
    // The video advice about bad subtitles: offered when the window shows, opened by its link.
    void AdviceOffered();
    void AdviceOpened();

private:
    void Wypelnij(TMediaInfo& video, const TNapisy* napisy, const std::string& lang, const TsvMovie* film);

    tReportBadSubs raport_;
    QLabel* okladka_;
    QLabel* tytul_;
    QLabel* plikVideo_;
    QLabel* formaty_;
    QLabel* czasy_;
    QLabel* jezyk_;
    QPushButton* Button1; // "Anuluj"
    QPushButton* Button2; // "Wyślij raport"
};

} // namespace subvane::forms
