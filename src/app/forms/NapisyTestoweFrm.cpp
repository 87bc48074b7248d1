#include "app/forms/NapisyTestoweFrm.h"

#include "app/TestPobierania.h"
#include "app/forms/ProgramIcon.h"
#include "platform/LeftThreads.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowLook.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>

namespace subvane::forms {
namespace {

constexpr int kProgressMaximum = 16;
constexpr int kTestRunning = -1;
constexpr int kPollMs = 50;

} // namespace

TNapisyTestoweFrm::TNapisyTestoweFrm(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("Subvane"));
    WhiteBackground(*this);

    auto* picture = new QLabel(this);
    picture->setPixmap(ProgramIcon().pixmap(64, 64));
    picture->setAlignment(Qt::AlignTop);
    auto* heading = new QLabel(QStringLiteral("Test - pobieranie napisów:"), this);
    Bold(*heading, 1.2);
    auto* text = new QLabel(
        QStringLiteral("Tutaj możesz przeprowadzić test na poprawność pobierania napisów. Często zdarza się, "
                       "że program jest blokowany przez oprogramowanie typu firewall. Jeśli test wypada "
                       "negatywnie upewnij się czy program nie jest blokowany przez Twoją zaporę."),
        this);
    text->setWordWrap(true);
    text->setFixedWidth(360);
    Button1 = new QPushButton(QStringLiteral("Rozpocznij test"), this);
    Button1->setDefault(true);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, kProgressMaximum);
    ProgressBar1->setTextVisible(false);
    connect(Button1, &QPushButton::clicked, this, &TNapisyTestoweFrm::Button1Click);
    testPoll_ = new QTimer(this);
    testPoll_->setInterval(kPollMs);
    connect(testPoll_, &QTimer::timeout, this, &TNapisyTestoweFrm::CheckTest);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(12);
    layout->addWidget(picture, 0, 0, 3, 1);
    layout->addWidget(heading, 0, 1);
    layout->addWidget(text, 1, 1);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(ProgressBar1, 1);
    row->addWidget(Button1);
    layout->addLayout(row, 2, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a dialog border: not resizable
}

TNapisyTestoweFrm::~TNapisyTestoweFrm() {
    LeaveThread(std::move(test_));
}

void TNapisyTestoweFrm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!test_.joinable()) {
        ProgressBar1->setRange(0, kProgressMaximum);
        ProgressBar1->setValue(0);
        Button1->setEnabled(true);
    }
    CenterOnScreen(*this);
    raise();
    activateWindow();
}

void TNapisyTestoweFrm::Button1Click() {
    if (test_.joinable())
        return;
    Button1->setEnabled(false);
    ProgressBar1->setRange(0, 0); // busy until the service answers
    testOutcome_ = std::make_shared<std::atomic<int>>(kTestRunning);
    test_ = std::jthread([outcome = testOutcome_](std::stop_token stop) {
        outcome->store(TestPobieraniaNapisow(stop) ? 1 : 0);
    });
    testPoll_->start();
}

void TNapisyTestoweFrm::CheckTest() {
    const int outcome = testOutcome_->load();
    if (outcome == kTestRunning)
        return;
    testPoll_->stop();
    test_.join(); // it has stored its outcome: at its end already
    TestTerminated(outcome == 1);
}

void TNapisyTestoweFrm::TestTerminated(bool passed) {
    ProgressBar1->setRange(0, kProgressMaximum);
    if (passed) {
        ProgressBar1->setValue(kProgressMaximum);
        ShowMessage(TMessageKind::Information,
                    "Wynik testu pozytywny.\r\n\r\nMożesz pobierać napisy do filmów.", TMessageButtons::Ok,
                    this);
        close();
    } else {
        ProgressBar1->setValue(0);
        ShowMessage(
            TMessageKind::Warning,
            "Wynik testu negatywny.\r\n\r\nBrak połączenia z serwerem, upewnij się czy masz dostęp do "
            "sieci internet, oraz czy program nie jest blokowany przez oprogramowanie typu firewall. "
            "Następnie pownownie wykonaj test.",
            TMessageButtons::Ok, this);
        Button1->setEnabled(true);
    }
    emit TestFinished(passed);
}

} // namespace subvane::forms
