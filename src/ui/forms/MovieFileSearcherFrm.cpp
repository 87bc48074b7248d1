#include "ui/forms/MovieFileSearcherFrm.h"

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

TMovieFileSearcherFrm::TMovieFileSearcherFrm(TPobierz pobierz, QWidget* parent)
    : QWidget(parent, Qt::Window), pobierz_(std::move(pobierz)) {
    setWindowTitle(QStringLiteral("Wyszukiwanie filmów bez napisów"));
    resize(560, 400);

    label1_ = new QLabel;
    label2_ = new QLabel;
    label2_->setTextFormat(Qt::PlainText);
    label2_->setMinimumWidth(1);
    progress_ = new QProgressBar;
    progress_->setTextVisible(false);
    memo_ = new QPlainTextEdit;
    memo_->setReadOnly(true);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    group_ = new QGroupBox(QStringLiteral("Znalezione filmy, bez napisów:"));
    (new QVBoxLayout(group_))->addWidget(memo_);

    checkBox_ = new QCheckBox;
    checkBox_->setChecked(true);
    connect(checkBox_, &QCheckBox::clicked, this, &TMovieFileSearcherFrm::CheckBox1Click);
    stop_ = new QPushButton(QStringLiteral("Zatrzymaj"));
    close_ = new QPushButton(QStringLiteral("Zamknij"));
    connect(stop_, &QPushButton::clicked, this, &TMovieFileSearcherFrm::Button2Click);
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(checkBox_);
    bottom->addStretch();
    bottom->addWidget(stop_);
    bottom->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1_);
    layout->addWidget(label2_);
    layout->addWidget(progress_);
    layout->addWidget(group_, 1);
    layout->addLayout(bottom);

    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &TMovieFileSearcherFrm::Timer1Timer);
}

TMovieFileSearcherFrm::~TMovieFileSearcherFrm() = default;

bool TMovieFileSearcherFrm::WszystkieFilmy() const {
    return Setting(ustawienia::SzukajNapisowDlaWszystkichFilmowwKatalogu);
}

QString TMovieFileSearcherFrm::Znalezione() const {
    return memo_->toPlainText();
}

QString TMovieFileSearcherFrm::Naglowek() const {
    return group_->title();
}

void TMovieFileSearcherFrm::Szukaj(const std::string& folder, int lang) {
    Dirs = {folder};
    lang_ = lang < 0 ? -1 : lang;
    FormShow();
    show();
    raise();
    activateWindow();
}

void TMovieFileSearcherFrm::FormShow() {
    timer_->stop();
    memo_->clear();
    checkBox_->hide();
    checkBox_->setChecked(true);
    const bool all = WszystkieFilmy();
    label1_->setText(all ? QStringLiteral("Trwa wyszukiwanie filmów w folderze:")
                         : QStringLiteral("Trwa wyszukiwanie filmów nie posiadających napisów w folderze:"));
    label2_->clear();
    label2_->show();
    group_->setTitle(QStringLiteral("Znalezione filmy:"));
    stop_->show();
    close_->hide();
    progress_->setRange(0, 0); // marquee
    watek_.reset();            // an earlier scan of a closed window
    watek_ = std::make_unique<TThreadSearchMovieFiles>(
        Dirs, all,
        TThreadSearchMovieFiles::TEvents{
            [this](const std::string& folder) {
                label2_->setText(
                    fontMetrics().elidedText(QString::fromStdString(folder), Qt::ElideMiddle, width() - 30));
            },
            [this](const std::string& video, int IloscZnalezionych) {
                memo_->appendPlainText(
                    QStringLiteral("Znaleziono plik:") +
                    QString::fromStdString(std::filesystem::path(video).filename().string()));
                group_->setTitle(QStringLiteral("Znalezione filmy (%1):").arg(IloscZnalezionych));
                pobierz_(video, lang_);
            },
            [this] { WatekTerminate(); }});
}

void TMovieFileSearcherFrm::WatekTerminate() {
    watek_.reset();
    progress_->setRange(0, 100);
    progress_->setValue(100);
    label1_->setText(WszystkieFilmy()
                         ? QStringLiteral("Zakończono wyszukiwanie filmów")
                         : QStringLiteral("Zakończono wyszukiwanie filmów nie posiadających napisów"));
    stop_->hide();
    label2_->hide();
    close_->show();
    FZamknijZaSek = 10;
    checkBox_->setText(QStringLiteral("Automatyczne zamknięcie okienka nastąpi za %1s.").arg(FZamknijZaSek));
    checkBox_->show();
    timer_->start();
}

void TMovieFileSearcherFrm::Timer1Timer() {
    --FZamknijZaSek;
    checkBox_->setText(QStringLiteral("Automatyczne zamknięcie okienka nastąpi za %1s.").arg(FZamknijZaSek));
    if (FZamknijZaSek <= 0) {
        timer_->stop();
        close();
    }
}

void TMovieFileSearcherFrm::CheckBox1Click() {
    timer_->stop();
    checkBox_->hide();
}

void TMovieFileSearcherFrm::Button2Click() {
    if (watek_)
        watek_->Terminate();
}

void TMovieFileSearcherFrm::closeEvent(QCloseEvent* event) {
    timer_->stop();
    Button2Click(); // a closed window does not go on scanning
    QWidget::closeEvent(event);
}

} // namespace subvane::forms
