#pragma once

#include <QWidget>

class QProgressBar;
class QPushButton;
class QThread;

namespace subvane::forms {

// "Test - pobieranie napisów": checks that the program reaches the service and receives subtitles
// (a firewall blocking it is the usual trouble).
class TNapisyTestoweFrm : public QWidget {
    Q_OBJECT
public:
    explicit TNapisyTestoweFrm(QWidget* parent = nullptr);
    ~TNapisyTestoweFrm() override;

    void Button1Click();
    bool TestRunning() const { return test_ != nullptr; }

signals:
    void TestFinished(bool passed);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void TestTerminated(bool passed);

    QPushButton* Button1;
    QProgressBar* ProgressBar1;
    QThread* test_ = nullptr;
};

} // namespace subvane::forms
