#pragma once

#include <QWidget>

class QProgressBar;
class QPushButton;

namespace subvane::forms {

// "Test - pobieranie napisów": checks that the program reaches the service and receives subtitles
// (a firewall blocking it is the usual trouble).
class TNapisyTestoweFrm : public QWidget {
    Q_OBJECT
public:
    explicit TNapisyTestoweFrm(QWidget* parent = nullptr);
    ~TNapisyTestoweFrm() override;

    // "Rozpocznij test": asks the service off the main thread; closing the window stops the request.
    void Button1Click();
    bool TestRunning() const { return testRunning_; }

signals:
    void TestFinished(bool passed);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void TestTerminated(bool passed);

    QPushButton* Button1;
    QProgressBar* ProgressBar1;
    bool testRunning_ = false;
};

} // namespace subvane::forms
