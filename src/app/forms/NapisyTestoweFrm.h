#pragma once

#include <QWidget>

#include <atomic>
#include <memory>
#include <thread>

class QProgressBar;
class QPushButton;
class QTimer;

namespace subvane::forms {

// "Test - pobieranie napisów": checks that the program reaches the service and receives subtitles
// (a firewall blocking it is the usual trouble).
class TNapisyTestoweFrm : public QWidget {
    Q_OBJECT
public:
    explicit TNapisyTestoweFrm(QWidget* parent = nullptr);
    ~TNapisyTestoweFrm() override;

    void Button1Click();
    bool TestRunning() const { return test_.joinable(); }

signals:
    void TestFinished(bool passed);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void TestTerminated(bool passed);
    void CheckTest();

    QPushButton* Button1;
    QProgressBar* ProgressBar1;
    // The request runs on a thread of its own; the window looks for its outcome now and then, so a
    // window closed meanwhile only asks the thread to stop and leaves it (platform/LeftThreads).
    std::jthread test_;
    std::shared_ptr<std::atomic<int>> testOutcome_; // kTestRunning until the thread stores 0 or 1
    QTimer* testPoll_;
};

} // namespace subvane::forms
