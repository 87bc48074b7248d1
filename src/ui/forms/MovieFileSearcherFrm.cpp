#include "ui/forms/MovieFileSearcherFrm.h"

#include "platform/forms/ElidedLabel.h"
#include "platform/forms/WindowLook.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>

namespace subvane::forms {
namespace {

QString Odliczanie(int sekundy) {
    return QStringLiteral("Automatyczne zamknięcie okienka nastąpi za %1s.").arg(sekundy);
}

} // namespace

TMovieFileSearcherFrm::TMovieFileSearcherFrm(TPobierz pobierz, QWidget* parent)
    : QWidget(parent, Qt::Dialog), pobierz_(std::move(pobierz)) {
    setWindowTitle(QStringLiteral("Wyszukiwanie filmów bez napisów"));
    TMovieFileSearcherControls& c = ui_;
    c.Label1 = new QLabel;
    Bold(*c.Label1);
    c.Label2 = new TElidedLabel;
    c.ProgressBar1 = new QProgressBar;
    c.ProgressBar1->setTextVisible(false);
    c.Memo1 = new QPlainTextEdit;
    c.Memo1->setReadOnly(true);
    c.Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    c.GroupBox1 = new QGroupBox(QStringLiteral("Znalezione filmy, bez napisów:"));
    (new QVBoxLayout(c.GroupBox1))->addWidget(c.Memo1);

    c.CheckBox1 = new QCheckBox;
    c.CheckBox1->setChecked(true);
    connect(c.CheckBox1, &QCheckBox::clicked, this, &TMovieFileSearcherFrm::CheckBox1Click);
    c.Button2 = new QPushButton(QStringLiteral("Zatrzymaj"));
    c.Button1 = new QPushButton(QStringLiteral("Zamknij"));
    connect(c.Button2, &QPushButton::clicked, this, &TMovieFileSearcherFrm::Button2Click);
    connect(c.Button1, &QPushButton::clicked, this, &QWidget::close);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(c.CheckBox1);
    bottom->addStretch();
    bottom->addWidget(c.Button2);
    bottom->addWidget(c.Button1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(c.Label1);
    layout->addWidget(c.Label2);
    layout->addWidget(c.ProgressBar1);
    layout->addWidget(c.GroupBox1, 1);
    layout->addLayout(bottom);
    c.Label1->setText(QStringLiteral("Trwa wyszukiwanie filmów nie posiadających napisów w folderze:"));
    c.CheckBox1->setText(Odliczanie(kZamknijPoSek));
    resize(QSize(560, 400).expandedTo(minimumSizeHint()));

    c.Timer1 = new QTimer(this);
    c.Timer1->setInterval(1000);
    connect(c.Timer1, &QTimer::timeout, this, &TMovieFileSearcherFrm::Timer1Timer);
}

TMovieFileSearcherFrm::~TMovieFileSearcherFrm() = default;

bool TMovieFileSearcherFrm::WszystkieFilmy() const {
    return Setting(ustawienia::SzukajNapisowDlaWszystkichFilmowwKatalogu);
}

void TMovieFileSearcherFrm::Szukaj(const std::string& folder, int jezyk) {
    Dirs = {folder};
    lang = jezyk < 0 ? -1 : jezyk;
    FormShow();
    if (!isVisible())
        CenterOnScreen(*this);
    show();
    raise();
    activateWindow();
}

void TMovieFileSearcherFrm::FormShow() {
    TMovieFileSearcherControls& c = ui_;
    c.Timer1->stop();
    c.Memo1->clear();
    c.CheckBox1->hide();
    c.CheckBox1->setChecked(true);
    const bool all = WszystkieFilmy();
    c.Label1->setText(all ? QStringLiteral("Trwa wyszukiwanie filmów w folderze:")
                          : QStringLiteral("Trwa wyszukiwanie filmów nie posiadających napisów w folderze:"));
    c.Label2->SetFullText({});
    c.Label2->show();
    c.GroupBox1->setTitle(QStringLiteral("Znalezione filmy:"));
    c.Button2->show();
    c.Button1->hide();
    c.ProgressBar1->setRange(0, 0); // marquee
    watek.reset();                  // an earlier scan: it ends at its next folder or file
    watek = std::make_unique<TThreadSearchMovieFiles>(
        Dirs, all,
        TThreadSearchMovieFiles::TEvents{
            [this](const std::string& folder) { ui_.Label2->SetFullText(QString::fromStdString(folder)); },
            [this](const std::string& video, int IloscZnalezionych) {
                ui_.Memo1->appendPlainText(
                    QStringLiteral("Znaleziono plik:") +
                    QString::fromStdString(std::filesystem::path(video).filename().string()));
                ui_.GroupBox1->setTitle(QStringLiteral("Znalezione filmy (%1):").arg(IloscZnalezionych));
                pobierz_(video, lang);
            },
            [this] { WatekTerminate(); }});
}

void TMovieFileSearcherFrm::WatekTerminate() {
    TMovieFileSearcherControls& c = ui_;
    watek.reset();
    c.ProgressBar1->setRange(0, 100);
    c.ProgressBar1->setValue(100);
    c.Label1->setText(WszystkieFilmy()
                          ? QStringLiteral("Zakończono wyszukiwanie filmów")
                          : QStringLiteral("Zakończono wyszukiwanie filmów nie posiadających napisów"));
    c.Button2->hide();
    c.Label2->hide();
    c.Button1->show();
    ZamknijZaSek = kZamknijPoSek;
    c.CheckBox1->setText(Odliczanie(ZamknijZaSek));
    c.CheckBox1->show();
    c.Timer1->start();
}

void TMovieFileSearcherFrm::Timer1Timer() {
    --ZamknijZaSek;
    ui_.CheckBox1->setText(Odliczanie(ZamknijZaSek));
    if (ZamknijZaSek <= 0) {
        ui_.Timer1->stop();
        close();
    }
}

void TMovieFileSearcherFrm::CheckBox1Click() {
    ui_.Timer1->stop();
    ui_.CheckBox1->hide();
}

void TMovieFileSearcherFrm::Button2Click() {
    if (watek)
        watek->Terminate();
}

void TMovieFileSearcherFrm::closeEvent(QCloseEvent* event) {
    ui_.Timer1->stop();
    Button2Click(); // a closed window does not go on scanning
    QWidget::closeEvent(event);
}

} // namespace subvane::forms
