/*
 * Builds and runs the dialog that sends corrected subtitles. Two read-only fields open file
 * dialogs through the event filter, a memo holds the description, and "Dodaj" validates, confirms,
 * prepares and sends the correction. Button1 stays disabled for the whole of a send and is
 * re-enabled on every exit path except an unrecognised format, which leaves it disabled until
 * showEvent resets the form. The send goes through RunServiceRequest, whose callback clears the
 * sending flag and reports through Wyslane, which shows a message of the result's kind and emits
 * Wyslano.
 */
#include "app/forms/PoprawkiFrm.h"

#include "app/forms/ProgramIcon.h"
#include "app/forms/StateIcons.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowLook.h"
#include "service/forms/ServiceRequest.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <filesystem>

namespace subvane::forms {
namespace {

// A read-only field that opens a file dialog when clicked.
QLineEdit* PickerField(const QString& placeholder, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    // Read-only and unfocusable, so the path changes only through the dialogs opened from
    // eventFilter or the guess in Edit1Click.
    edit->setReadOnly(true);
    edit->setPlaceholderText(placeholder);
    edit->setCursor(Qt::PointingHandCursor);
    edit->setFocusPolicy(Qt::NoFocus);
    QPalette grey = edit->palette();
    grey.setColor(QPalette::Base, QColor(0xf0, 0xf0, 0xf0));
    edit->setPalette(grey);
    return edit;
}

std::string WybierzNapisy(QWidget* parent) {
    // QFileDialog gives an empty string on cancel; Edit2Click relies on that to keep the previous
    // choice.
    return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                        QStringLiteral("Napisy (*.txt *.srt *.sub *.sbt *.dat)"))
        .toStdString();
}

} // namespace

TPoprawkiFrm::TPoprawkiFrm(TWyborPliku wybierzFilm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), wybierzFilm_(std::move(wybierzFilm)),
      wybierzNapisy_(WybierzNapisy) {
    setWindowTitle(QStringLiteral("Dodawanie poprawionych/lepszych napisów..."));
    WhiteBackground(*this);

    auto* picture = new QLabel(this);
    picture->setPixmap(ProgramIcon().pixmap(64, 64));
    picture->setAlignment(Qt::AlignTop);
    Edit1 = PickerField(QStringLiteral("Kliknij tutaj aby wybrać film..."), this);
    Edit2 = PickerField(QStringLiteral("Kliknij tutaj aby wybrać napisy..."), this);
    // Mouse releases on these fields are caught in eventFilter and turned into Edit1Click or
    // Edit2Click.
    for (QLineEdit* edit : {Edit1, Edit2})
        edit->installEventFilter(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setTabChangesFocus(true);
    Memo1->setFixedHeight(80);
    Button1 = new QPushButton(QStringLiteral("Dodaj"), this);
    // Not auto-default, so the button does not become the dialog's default when it takes focus.
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TPoprawkiFrm::Button1Click);

    auto* infoPicture = new QLabel(this);
    // InfoPicture paints at size times the device pixel ratio, so the 32-pixel picture stays sharp
    // on dense screens.
    infoPicture->setPixmap(InfoPicture(32, devicePixelRatioF()));
    infoPicture->setAlignment(Qt::AlignTop);
    auto* info = new QLabel(
        QStringLiteral(
            "<b>INFO:</b> Poprawki mogą dotyczyć dopasowania czasów wyświetlania napisów do filmu, "
            "uzupełnienia brakującego tłumaczenia albo poprawienia błędów gramatycznych i "
            "ortograficznych. Za każdą przyjętą poprawkę otrzymasz 10 punktów w rankingu "
            "użytkowników serwisu. Wszystkie poprawki są sprawdzane przez moderatorów."),
        this);
    info->setWordWrap(true);

    auto* steps = new QVBoxLayout;
    steps->setSpacing(4);
    auto* heading = new QLabel(QStringLiteral("Poprawianie napisów:"), this);
    Bold(*heading, 1.2);
    steps->addWidget(heading);
    const QString kroki[] = {
        QStringLiteral("KROK 1 - Wskaż film, do którego posiadasz poprawione/lepsze napisy:"),
        QStringLiteral("KROK 2 - Wskaż poprawione/lepsze napisy:"),
        QStringLiteral("KROK 3 - Krótko opisz rodzaj poprawek:")};
    // Paired by index with kroki: step i's label goes above field i, so both arrays must keep the
    // same order and length of 3.
    QWidget* pola[] = {Edit1, Edit2, Memo1};
    for (int i = 0; i < 3; ++i) {
        steps->addSpacing(10);
        steps->addWidget(new QLabel(kroki[i], this));
        steps->addWidget(pola[i]);
    }
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(10);
    bottom->addWidget(infoPicture);
    bottom->addWidget(info, 1);
    bottom->addWidget(Button1, 0, Qt::AlignBottom);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(18);
    layout->addWidget(picture, 0, 0);
    layout->addLayout(steps, 0, 1);
    layout->addLayout(bottom, 1, 0, 1, 2);
    setFixedWidth(560);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a dialog border: not resizable
}

void TPoprawkiFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Hiding the window cancelled a correction on its way: it can be sent again.
    wysylanie_ = false;
    // Re-enabled here because the unrecognised-format path in Button1Click leaves the button
    // disabled; the memo text is kept across showings.
    Button1->setEnabled(true);
    Edit1->clear();
    Edit2->clear();
    CenterOnScreen(*this);
    raise();
    activateWindow();
    // Focus goes to the memo because the two path fields take no focus.
    Memo1->setFocus();
}

void TPoprawkiFrm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QDialog::keyPressEvent(event);
}

bool TPoprawkiFrm::eventFilter(QObject* watched, QEvent* event) {
    // Returning true swallows the release so the read-only field does nothing more with it; other
    // events and other widgets pass on to QDialog.
    if (event->type() == QEvent::MouseButtonRelease && (watched == Edit1 || watched == Edit2)) {
        watched == Edit1 ? Edit1Click() : Edit2Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TPoprawkiFrm::Edit1Click() {
    // A cancelled video dialog keeps the previous video, but the subtitle guess below still runs
    // from ostatniFilm_.
    if (std::string film = wybierzFilm_(this); !film.empty()) {
        ostatniFilm_ = film;
        Edit1->setText(QString::fromStdString(film));
    }
    // Subtitles named like the video beside it are the likely choice.
    std::filesystem::path napisy = std::filesystem::path(ostatniFilm_).replace_extension(".txt");
    // The error_code overload keeps is_regular_file from throwing; an error counts as no file.
    std::error_code ec;
    if (!ostatniFilm_.empty() && std::filesystem::is_regular_file(napisy, ec))
        Edit2->setText(QString::fromStdString(napisy.string()));
    else
        Edit2->clear();
}

void TPoprawkiFrm::Edit2Click() {
    // A cancel returns empty and leaves the current subtitle path as it is.
    if (std::string napisy = wybierzNapisy_(this); !napisy.empty())
        Edit2->setText(QString::fromStdString(napisy));
}

void TPoprawkiFrm::Button1Click() {
    // Disabled first, so another click cannot start a second send while the checks and message
    // boxes below run.
    Button1->setEnabled(false);
    TPoprawka poprawka{Edit1->text().toStdString(), Edit2->text().toStdString(),
                       Memo1->toPlainText().toStdString()};
    // A non-empty text from SprawdzPoprawke means the correction is refused; the user sees it and
    // can edit and try again.
    if (std::string problem = SprawdzPoprawke(poprawka); !problem.empty()) {
        ShowMessage(TMessageKind::Warning, problem, TMessageButtons::Ok, this);
        Button1->setEnabled(true);
        return;
    }
    if (ShowMessage(TMessageKind::Confirmation, PotwierdzeniePoprawki(poprawka), TMessageButtons::YesNo,
                    this) != TMessageAnswer::Yes) {
        Button1->setEnabled(true);
        return;
    }
    std::shared_ptr<TWysylkaPoprawki> wysylka;
    // An exception from PrzygotujPoprawke shows its text as an error and re-enables the button.
    try {
        wysylka = PrzygotujPoprawke(poprawka);
    } catch (const std::exception& e) {
        ShowMessage(TMessageKind::Error, e.what(), TMessageButtons::Ok, this);
        Button1->setEnabled(true);
        return;
    }
    if (!wysylka) {
        // Stays disabled until the window is shown again.
        ShowMessage(TMessageKind::Warning, kFormatNierozpoznany, TMessageButtons::Ok, this);
        return;
    }
    Wyslij(std::move(wysylka));
}

void TPoprawkiFrm::Wyslij(std::shared_ptr<TWysylkaPoprawki> wysylka) {
    wysylanie_ = true;
    // The aliasing shared_ptr points at wysylka->api but shares ownership of the whole wysylka, so
    // the request keeps the correction alive; the callback also holds wysylka for Wyslane.
    RunServiceRequest(this, std::shared_ptr<TApiSubvane>(wysylka, &wysylka->api),
                      [this, wysylka](const TRequestOutcome& outcome) {
                          wysylanie_ = false;
                          // An answer the program cannot read is no answer.
                          Wyslane(*wysylka, outcome.answered);
                      });
}

void TPoprawkiFrm::Wyslane(const TWysylkaPoprawki& wysylka, bool answered) {
    TWynikPoprawki wynik = WynikPoprawki(answered, wysylka.api);
    // Indexed by wynik.rodzaj, so its three entries must follow the order of TWynikPoprawki's
    // kinds.
    static constexpr TMessageKind kKinds[] = {TMessageKind::Information, TMessageKind::Warning,
                                              TMessageKind::Error};
    ShowMessage(kKinds[wynik.rodzaj], wynik.tekst, TMessageButtons::Ok, this);
    // Only a sent correction clears both paths; otherwise they stay for a retry, and the button
    // comes back either way.
    if (wynik.rodzaj == TWynikPoprawki::Wyslana) {
        Edit1->clear();
        Edit2->clear();
    }
    Button1->setEnabled(true);
    emit Wyslano();
}

} // namespace subvane::forms
