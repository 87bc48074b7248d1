/*
 * Implements the game picker window, with two clickable banners, a progress bar, a status line and
 * a cancel button. A click goes through RozpocznijInstalacje to StartDownload, which reads the
 * settings, checks the server address and any expected digest, and starts a TThreadDownloadFile
 * whose callbacks queue ShowProgress and ThreadTerminated onto the window's thread. Watek points
 * at the download the window shows; a cancelled one stays owned in downloads_ until its thread
 * ends, and its late reports are ignored. Dialogs and opening the installer go through TDesktop.
 */
#include "gamedownloader/forms/Form1.h"

#include "gamedownloader/Folders.h"
#include "gamedownloader/GameSettings.h"
#include "gamedownloader/Sha256.h"
#include "gamedownloader/StatusTexts.h"
#include "gamedownloader/ThreadDownloadFile.h"
#include "gamedownloader/forms/GameBanners.h"
#include "gamedownloader/forms/GameIcon.h"

#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <climits>
#include <mutex>
#include <stdexcept>

namespace subvane::gamedownloader::forms {

namespace fs = std::filesystem;

namespace {

// The fixed window size, from which ShowButton2 also derives the status line's width.
constexpr int kClientWidth = 574;
constexpr int kClientHeight = 360;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

QString Q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

} // namespace

// A game's picture: it downloads the game when clicked and lightens under the mouse while it can.
class TPicture : public QLabel {
public:
    TPicture(const QPixmap& banner, std::function<void()> onClick, QWidget* parent)
        : QLabel(parent), onClick_(std::move(onClick)) {
        setPixmap(banner);
        setCursor(Qt::PointingHandCursor);
    }
    void SetClickable(bool clickable) {
        clickable_ = clickable;
        setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }

protected:
    // Fires only when the left button is released inside the picture, so dragging off it drops the
    // click; it fires even when not clickable, and the click handlers check downloadRunning_
    // themselves.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onClick_();
    }
    // Repainting on entering and leaving makes the highlight in paintEvent follow the mouse.
    void enterEvent(QEnterEvent* event) override {
        QLabel::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent* event) override {
        QLabel::leaveEvent(event);
        update();
    }
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        // A translucent white layer (alpha 28 of 255) over the banner marks it as clickable under
        // the mouse.
        if (clickable_ && underMouse())
            QPainter(this).fillRect(rect(), QColor(255, 255, 255, 28));
    }

private:
    std::function<void()> onClick_;
    bool clickable_ = true;
};

// One download: its thread and the newest progress it reported, which the window picks up when its
// event loop gets to it (a fast transfer does not flood the loop with every block).
struct TForm1::TDownload {
    std::unique_ptr<TThreadDownloadFile> thread;
    const TGame* game = nullptr;
    std::string expectedSha256;
    // Guards latest and posted, which the download thread writes in its progress callback and
    // ShowProgress reads on the window's thread.
    std::mutex mutex;
    TDownloadProgress latest;
    // True while a ShowProgress call is queued and has not yet run, so at most one waits in the
    // event loop per download.
    bool posted = false;
};

namespace {

// The texts quote file names and addresses from the server: plain text, never markup.
QMessageBox::StandardButton ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton initial) {
    QMessageBox box(icon, QStringLiteral("Wybór gry"), text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(initial);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

bool TDesktop::Ask(QWidget* parent, const QString& text) {
    return ShowBox(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::No) == QMessageBox::Yes;
}

void TDesktop::ShowError(QWidget* parent, const QString& text) {
    ShowBox(parent, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool TDesktop::Open(const fs::path& file) {
    // Hands the file to xdg-open without waiting; false only means the process could not be
    // started, not whether the file opened.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {Q(file)});
}

TForm1::TForm1(TPlaces places, TDesktop& desktop, QWidget* parent)
    : QWidget(parent), places_(std::move(places)), desktop_(desktop) {
    setWindowTitle(QStringLiteral("Wybór gry"));
    setWindowIcon(GameIcon());
    setFixedSize(kClientWidth, kClientHeight);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    const qreal ratio = devicePixelRatioF();
    Image1 = new TPicture(
        GameBanner(1, ratio), [this] { Image1Click(); }, this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, kBannerWidth, kBannerHeight);
    Image2 = new TPicture(
        GameBanner(2, ratio), [this] { Image2Click(); }, this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(0, kBannerHeight, kBannerWidth, kBannerHeight);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(8, 304, 558, 17);
    ProgressBar1->setTextVisible(false);
    // A 0..1 range with value 0 shows an empty bar; a 0..0 range would show Qt's busy indicator.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);

    Label1 = new QLabel(QString::fromUtf8(kKliknijNaObrazek), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 327, 558, 25);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label1->setTextFormat(Qt::PlainText); // the status quotes the server's errors

    Button2 = new QPushButton(QStringLiteral("Anuluj pobieranie"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(368, 327, 199, 25);
    Button2->hide();
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
}

TForm1::~TForm1() {
    // Every transfer is asked to stop before any is waited for, so they wind down at the same time
    // rather than one after another.
    for (auto& download : downloads_)
        download->thread->Terminate();
    downloads_.clear(); // each waits for its thread
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (QScreen* where = screen())
        move(where->availableGeometry().center() - rect().center());
}

void TForm1::Image1Click() {
    if (downloadRunning_)
        return;
    WybranaGra_ = &Game1;
    RozpocznijInstalacje();
}

void TForm1::Image2Click() {
    if (downloadRunning_)
        return;
    WybranaGra_ = &Game2;
    RozpocznijInstalacje();
}

void TForm1::Button2Click() {
    // Only the current download is asked to stop; the button stays until its ThreadTerminated runs
    // or a newer download starts.
    if (Watek)
        Watek->thread->Terminate();
    // The pictures take clicks again while the transfer winds down.
    SetDownloadRunning(false);
}

void TForm1::SetDownloadRunning(bool running) {
    downloadRunning_ = running;
    Image1->SetClickable(!running);
    Image2->SetClickable(!running);
}

void TForm1::ShowButton2(bool visible) {
    Button2->setVisible(visible);
    // The label stops short of the button while it shows: with the button at x 368 and the label
    // at x 8, 368 - 16 = 352 pixels; otherwise 574 - 16 = 558.
    Label1->resize(visible ? Button2->x() - 2 * Label1->x() : kClientWidth - 2 * Label1->x(),
                   Label1->height());
}

void TForm1::RozpocznijInstalacje() {
    if (downloadRunning_)
        return;
    SetDownloadRunning(true);
    ShowButton2(true);
    Label1->setText(QString::fromUtf8(kRozpoczynamPobieranie));
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    try {
        StartDownload();
    } catch (const std::exception& e) {
        SetDownloadRunning(false);
        ShowButton2(false);
        Label1->setText(QString::fromUtf8(kKliknijNaObrazek));
        desktop_.ShowError(this, QString::fromStdString(e.what()));
    }
}

// Reads the settings, chooses the file and starts the thread; throws with a message for the user.
void TForm1::StartDownload() {
    const TGameSettings settings = TGameSettings::Read(places_.settingsFile);
    const std::string host = settings.adres_gier();
    if (!host.starts_with("http://") && !host.starts_with("https://"))
        throw std::runtime_error("Adres serwera gier adres_gier w pliku " + places_.settingsFile.string() +
                                 " musi zaczynać się od http:// albo https://.");
    std::string expected;
    // A missing or empty key means no check; a filled one must parse, so a mistyped digest stops
    // the download rather than silently skipping the check.
    if (std::string written = settings.Value(WybranaGra_->Sha256Key); !written.empty()) {
        std::optional<std::string> digest = ParseSha256(written);
        if (!digest)
            throw std::runtime_error(
                "Wartość " + WybranaGra_->Sha256Key + " w pliku " + places_.settingsFile.string() +
                " nie jest skrótem SHA-256 (64 cyfry szesnastkowe). Popraw ją albo usuń.");
        expected = *digest;
    }

    const fs::path folder = TargetFolder(places_.programFolder, places_.downloadFolder);
    std::error_code ignored; // a folder that cannot be made shows when the file cannot be created
    fs::create_directories(folder, ignored);

    auto download = std::make_unique<TDownload>();
    TDownload* d = download.get();
    d->game = WybranaGra_;
    d->expectedSha256 = expected;
    // If the constructor throws because the temporary file cannot be made, download is dropped and
    // nothing has started.
    d->thread = std::make_unique<TThreadDownloadFile>(
        GameUrl(host, *WybranaGra_), folder / WybranaGra_->FileName, expected,
        [this, d](const TDownloadProgress& progress) {
            // Runs on the download thread: the newest progress replaces any not yet shown, and a
            // ShowProgress call is queued only when none is pending.
            std::lock_guard lock(d->mutex);
            d->latest = progress;
            if (!std::exchange(d->posted, true))
                QMetaObject::invokeMethod(
                    this, [this, d] { ShowProgress(d); }, Qt::QueuedConnection);
        },
        [this, d] {
            // Queued like the progress calls, so it runs after every ShowProgress this download
            // posted.
            QMetaObject::invokeMethod(
                this, [this, d] { ThreadTerminated(d); }, Qt::QueuedConnection);
        });
    d->thread->Start(); // what it reports waits in the event loop until Watek is set below
    downloads_.push_back(std::move(download));
    Watek = d;
}

void TForm1::ShowProgress(TDownload* download) {
    TDownloadProgress progress;
    {
        std::lock_guard lock(download->mutex);
        progress = download->latest;
        // Clearing posted under the lock lets the next report queue a new call.
        download->posted = false;
    }
    if (download != Watek)
        return; // a cancelled download winding down behind a newer one
    // The bar counts in KB when the size does not fit its numbers; a size not known shows it busy.
    const std::int64_t unit = progress.DownloadFileSize > INT_MAX ? 1024 : 1;
    ProgressBar1->setRange(0, static_cast<int>(progress.DownloadFileSize / unit));
    ProgressBar1->setValue(static_cast<int>(progress.DownloadedFileSize / unit));
    Label1->setText(QString::fromStdString(progress.StatusText));
}

void TForm1::ThreadTerminated(TDownload* download) {
    // The thread's last act was queuing this call, so the join waits at most for that lambda to
    // return.
    download->thread->WaitFor();
    auto owned = std::find_if(downloads_.begin(), downloads_.end(),
                              [download](const auto& d) { return d.get() == download; });
    // Ownership moves to ended, which destroys the download when this function returns, after its
    // results are used below.
    std::unique_ptr<TDownload> ended = std::move(*owned);
    downloads_.erase(owned);
    // A download that is no longer current ended after a cancel and is dropped silently.
    if (download != Watek)
        return;
    Watek = nullptr;
    SetDownloadRunning(false);
    ShowButton2(false);
    if (ProgressBar1->maximum() == 0) // stop a busy bar
        ProgressBar1->setRange(0, 1);

    // A failed or cancelled download needs nothing more, since its last report, queued earlier,
    // already put the reason on the status line.
    const TThreadDownloadFile& thread = *ended->thread;
    if (thread.pobrano()) {
        Downloaded(*ended);
    } else if (thread.Outcome() == TDownloadOutcome::DigestMismatch) {
        desktop_.ShowError(this,
                           Q("Pobrany plik " + thread.Filename().filename().string() +
                             " nie jest oczekiwanym instalatorem i nie zostanie otwarty.\n\nAdres: " +
                             thread.EffectiveUrl() + "\nOczekiwany skrót SHA-256: " + ended->expectedSha256 +
                             "\nSkrót pobranego pliku: " + thread.Sha256() + "\n\nPlik został usunięty."));
    }
    emit DownloadEnded();
}

// Opens a checked installer; an unchecked one only when the user says so, having seen what it is.
void TForm1::Downloaded(const TDownload& download) {
    const TThreadDownloadFile& thread = *download.thread;
    // Without an expected digest the file was not checked, so the user sees its name, folder,
    // final address and digest and decides.
    if (download.expectedSha256.empty()) {
        const std::string question =
            "Pobrano plik " + thread.Filename().filename().string() + "\ndo katalogu " +
            thread.Filename().parent_path().string() + "\nz adresu " + thread.EffectiveUrl() +
            "\n\nSHA-256: " + thread.Sha256() +
            "\n\nPlik nie został sprawdzony: w pliku ustawień nie ma jego oczekiwanego skrótu (" +
            download.game->Sha256Key +
            "). Otwieraj tylko pliki z zaufanego źródła.\n\nCzy otworzyć ten plik?";
        if (!desktop_.Ask(this, Q(question)))
            return;
    }
    if (!desktop_.Open(thread.Filename()))
        desktop_.ShowError(this,
                           Q("Nie można otworzyć pliku " + thread.Filename().string() +
                             ".\nSprawdź, czy jest zainstalowany program xdg-open (pakiet xdg-utils)."));
}

} // namespace subvane::gamedownloader::forms
