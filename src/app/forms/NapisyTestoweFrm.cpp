#include "app/forms/NapisyTestoweFrm.h"

#include "app/TestPobierania.h"
#include "app/forms/ProgramIcon.h"
#include "platform/forms/BusyWindow.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowLook.h"

#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <memory>

namespace subvane::forms {
namespace {

constexpr int kProgressMaximum = 16;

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

TNapisyTestoweFrm::~TNapisyTestoweFrm() = default;

void TNapisyTestoweFrm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ProgressBar1->setRange(0, kProgressMaximum);
    ProgressBar1->setValue(0);
    CenterOnScreen(*this);
    raise();
    activateWindow();
}

void TNapisyTestoweFrm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        testRunning_ = false; // the window going away stops the request (RunWhileWaiting)
}

void TNapisyTestoweFrm::Button1Click() {
    if (testRunning_)
        return;
    testRunning_ = true;
    ProgressBar1->setRange(0, 0); // busy until the service answers
    auto passed = std::make_shared<bool>(false);
    RunWhileWaiting(
        this, [passed](std::stop_token stop) { *passed = TestPobieraniaNapisow(stop); },
        [this, passed] {
            testRunning_ = false;
            TestTerminated(*passed);
        });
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
    }
    emit TestFinished(passed);
}

} // namespace subvane::forms
