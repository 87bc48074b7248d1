#include "app/forms/Opcjefrm.h"

#include "app/forms/OkladkiPodglad.h"
#include "platform/forms/LinkLabel.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowLook.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace subvane::forms {
namespace {

// A check box that writes `key` when the user ticks or unticks it.
QCheckBox* BoolBox(const QString& caption, const TBoolKey& key, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    QObject::connect(box, &QCheckBox::clicked, box, [&key](bool checked) { SetSetting(key, checked); });
    return box;
}

QComboBox* List(std::span<const char* const> items, QWidget* parent) {
    auto* list = new QComboBox(parent);
    for (const char* item : items)
        list->addItem(QString::fromUtf8(item));
    return list;
}

// A list whose chosen item's index is the setting.
QComboBox* IndexList(std::span<const char* const> items, const TIntKey& key, QWidget* parent) {
    QComboBox* list = List(items, parent);
    QObject::connect(list, &QComboBox::activated, list, [&key](int index) { SetSetting(key, index); });
    return list;
}

// A list whose chosen item's text is the setting.
QComboBox* TextList(std::span<const char* const> items, const TStringKey& key, QWidget* parent) {
    QComboBox* list = List(items, parent);
    QObject::connect(list, &QComboBox::activated, list,
                     [list, &key](int index) { SetSetting(key, list->itemText(index).toStdString()); });
    return list;
}

// A list of two items where item 1 means true.
QComboBox* YesNoList(const QString& no, const QString& yes, const TBoolKey& key, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->addItems({no, yes});
    QObject::connect(list, &QComboBox::activated, list, [&key](int index) { SetSetting(key, index == 1); });
    return list;
}

// Two radio buttons whose index is the setting.
QButtonGroup* Radios(const QString& caption, const TIntKey& key, QVBoxLayout* into, QWidget* parent) {
    auto* box = new QGroupBox(caption, parent);
    auto* column = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (std::size_t i = 0; i < kKlikniecieNazwy.size(); ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(kKlikniecieNazwy[i]), box);
        group->addButton(radio, static_cast<int>(i));
        column->addWidget(radio);
    }
    QObject::connect(group, &QButtonGroup::idClicked, group, [&key](int id) { SetSetting(key, id); });
    into->addWidget(box);
    return group;
}

void SelectText(QComboBox* list, const std::string& value) {
    list->setCurrentIndex(
        list->findText(QString::fromStdString(value), Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

void SelectIndex(QComboBox* list, int index) {
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

void CheckRadio(QButtonGroup* group, int id) {
    if (QAbstractButton* button = group->button(id)) {
        button->setChecked(true);
    } else { // a value the group does not offer: neither is chosen
        group->setExclusive(false);
        for (QAbstractButton* b : group->buttons())
            b->setChecked(false);
        group->setExclusive(true);
    }
}

} // namespace

TOpcjefrm::TOpcjefrm(TDesktop& desktop, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), desktop_(desktop) {
    setWindowTitle(QStringLiteral("Opcje"));
    PageControl1 = new QTabWidget(this);
    PageControl1->addTab(StronaKonto(), QStringLiteral("Konto"));
    PageControl1->addTab(StronaNapisy(), QStringLiteral("Napisy"));
    PageControl1->addTab(StronaOkladki(), QStringLiteral("Okładki folderów"));
    PageControl1->addTab(StronaUstawienia(), QStringLiteral("Ustawienia"));
    PageControl1->addTab(StronaSkorki(), QStringLiteral("Skórki"));
    PageControl1->addTab(StronaObserwowane(), QStringLiteral("Obserwowane katalogi"));
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(buttons);
    CatchDirectories();
}

// The folder for videos on CD/DVD: the box that switches it on, the folder, its picker and the help.
QHBoxLayout* TOpcjefrm::KatalogCD(QWidget* page) {
    using namespace ustawienia;
    CheckBox3 = new QCheckBox(QStringLiteral("Dla filmów znajdujących się na CD/DVD do folderu:"), page);
    Edit4 = new QLineEdit(page);
    connect(CheckBox3, &QCheckBox::clicked, this, [this](bool checked) {
        SetSetting(domyslny_katalog_on, checked);
        Edit4->setEnabled(checked);
    });
    connect(Edit4, &QLineEdit::textEdited, this,
            [](const QString& text) { SetSetting(domyslny_katalog, text.toStdString()); });
    SpeedButton1 = new QToolButton(page);
    SpeedButton1->setText(QStringLiteral("…"));
    SpeedButton1->setToolTip(QStringLiteral("wybierz katalog:"));
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        const QString folder =
            QFileDialog::getExistingDirectory(this, QStringLiteral("wybierz katalog:"), Edit4->text());
        if (folder.isEmpty())
            return;
        Edit4->setText(folder);
        Edit4->setEnabled(true);
        CheckBox3->setChecked(true);
        SetSetting(domyslny_katalog, folder.toStdString());
        SetSetting(domyslny_katalog_on, true);
    });
    SpeedButton2 = new QToolButton(page);
    SpeedButton2->setText(QStringLiteral("?"));
    connect(SpeedButton2, &QToolButton::clicked, this, [] {
        ShowMessage(TMessageKind::Information,
                    "W przypadku wskazania katalogu napisy dla filmów znajdujących się na CD/DVD będą "
                    "automatycznie pobierane do wskazanego wcześniej katalogu.\r\n\r\nW przypadku braku "
                    "zdefiniowanego katalogu program zapyta się o miejsce zapisu napisów.",
                    TMessageButtons::Ok);
    });
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(Edit4, 1);
    folderRow->addWidget(SpeedButton1);
    folderRow->addWidget(SpeedButton2);
    return folderRow;
}

QWidget* TOpcjefrm::StronaNapisy() {
    using namespace ustawienia;
    auto* page = new QWidget(this);
    ComboBox2 = IndexList(kJezykiNapisow, jezyk, page);
    ComboBox1 = IndexList(kFormatyNapisow, format_napisow, page);
    ComboBox3 = IndexList(kKodowaniaNapisow, kodowanie_napisow, page);
    auto* zapis = new QGroupBox(QStringLiteral("Zapisuj napisy"), page);
    auto* zapisForm = new QFormLayout(zapis);
    zapisForm->addRow(QStringLiteral("w języku:"), ComboBox2);
    zapisForm->addRow(QStringLiteral("w formacie:"), ComboBox1);
    zapisForm->addRow(QStringLiteral("w kodowaniu:"), ComboBox3);
    NazwaZJezykiem_CheckBox =
        BoolBox(QStringLiteral("z kodem języka w nazwie (film.pl.srt)"), nazwa_z_jezykiem, zapis);
    NazwaZJezykiem_CheckBox->setToolTip(
        QStringLiteral("Odtwarzacze i serwery multimediów rozpoznają wtedy język napisów."));
    zapisForm->addRow(NazwaZJezykiem_CheckBox);

    ComboBox4 = TextList(kRozszerzeniaNapisow, rozszerzenieMicroDVD, page);
    ComboBox5 = TextList(kRozszerzeniaNapisow, rozszerzenieSRT, page);
    ComboBox6 = TextList(kRozszerzeniaNapisow, rozszerzenieMPL2, page);
    ComboBox7 = TextList(kRozszerzeniaNapisow, rozszerzenieTMPlayer, page);
    auto* rozszerzenia = new QGroupBox(QStringLiteral("Rozszerzenia plików z napisami"), page);
    auto* rozszerzeniaForm = new QFormLayout(rozszerzenia);
    rozszerzeniaForm->addRow(QStringLiteral("MicroDVD:"), ComboBox4);
    rozszerzeniaForm->addRow(QStringLiteral("SRT:"), ComboBox5);
    rozszerzeniaForm->addRow(QStringLiteral("MPL2:"), ComboBox6);
    rozszerzeniaForm->addRow(QStringLiteral("TMPlayer:"), ComboBox7);
    auto* top = new QHBoxLayout;
    top->addWidget(zapis, 3);
    top->addWidget(rozszerzenia, 2);

    QHBoxLayout* folderRow = KatalogCD(page);

    auto* brak = new QGroupBox(QStringLiteral("Gdy nie znaleziono napisów"), page);
    auto* brakColumn = new QVBoxLayout(brak);
    Kolejka_CheckBox = BoolBox(QStringLiteral("dodaj napisy do kolejki oczekujących napisów"), kolejka, brak);
    CheckBox6 =
        BoolBox(QStringLiteral("uruchom \"Alternatywne wyszukiwanie\""), alternatywne_wyszukiwanie, brak);
    Ponawiaj_CheckBox = BoolBox(
        QStringLiteral(
            "ponawiaj wyszukiwanie napisów dla filmów z kolejki (po 1, 3, 12 godzinach, potem codziennie)"),
        ponawiaj_kolejke, brak);
    brakColumn->addWidget(Kolejka_CheckBox);
    brakColumn->addWidget(Ponawiaj_CheckBox);
    brakColumn->addWidget(CheckBox6);

    ComboBox9 =
        YesNoList(QStringLiteral("utwórz kopię starych napisów"),
                  QStringLiteral("nadpisz plik (kasując go) ze starymi napisami"), nadpisuj_plik, page);
    ComboBox8 = YesNoList(QStringLiteral("szukaj napisów tylko dla filmów, które ich nie mają"),
                          QStringLiteral("szukaj napisów dla wszystkich filmów"),
                          SzukajNapisowDlaWszystkichFilmowwKatalogu, page);

    auto* column = new QVBoxLayout(page);
    column->addLayout(top);
    column->addWidget(CheckBox3);
    column->addLayout(folderRow);
    column->addWidget(brak);
    column->addWidget(new QLabel(QStringLiteral("Gdy napisy istnieją już w katalogu z filmem:"), page));
    column->addWidget(ComboBox9);
    column->addWidget(new QLabel(QStringLiteral("Podczas wyszukiwania napisów dla całego katalogu:"), page));
    column->addWidget(ComboBox8);
    column->addStretch();
    return page;
}

QWidget* TOpcjefrm::StronaOkladki() {
    using namespace ustawienia;
    auto* page = new QWidget(this);
    CheckBox_okladki_pobieraj = BoolBox(
        QStringLiteral("Jeśli istnieje możliwość pobieraj okładki dla folderów"), okladki_pobieraj, page);
    CheckBox_okladki_ocena =
        BoolBox(QStringLiteral("Dodaj na dole okładki ocenę filmu"), okladki_ocena, page);
    CheckBox_okladki_zastepuj =
        BoolBox(QStringLiteral("Zastępuj okładkę jeśli folder ma ustawioną inną"), okladki_zastepuj, page);
    CheckBox_okladki_ukryj =
        BoolBox(QStringLiteral("Ustaw 'atrybut ukryty' dla pliku z okładką"), okladki_ukryj, page);
    for (QCheckBox* box : {CheckBox_okladki_pobieraj, CheckBox_okladki_ocena})
        connect(box, &QCheckBox::clicked, this, &TOpcjefrm::podglad_okladki);

    podglad = new QStackedWidget(page);
    okladka_brak = new QLabel(page);
    okladka_bez_oceny = new QLabel(page);
    okladka_z_ocena = new QLabel(page);
    okladka_brak->setPixmap(PodgladOkladki(TPodgladOkladki::Brak));
    okladka_bez_oceny->setPixmap(PodgladOkladki(TPodgladOkladki::BezOceny));
    okladka_z_ocena->setPixmap(PodgladOkladki(TPodgladOkladki::ZOcena));
    for (QLabel* picture : {okladka_brak, okladka_bez_oceny, okladka_z_ocena}) {
        picture->setAlignment(Qt::AlignCenter);
        podglad->addWidget(picture);
    }
    auto* note = new QLabel(QStringLiteral("Okładki udaje się odnaleźć dla około 90% filmów. Okładka zostaje "
                                           "zapisana w folderze filmu jako obrazek folderu."),
                            page);
    note->setWordWrap(true);
    note->setEnabled(false);

    auto* boxes = new QVBoxLayout;
    for (QCheckBox* box : {CheckBox_okladki_pobieraj, CheckBox_okladki_ocena, CheckBox_okladki_zastepuj,
                           CheckBox_okladki_ukryj})
        boxes->addWidget(box);
    boxes->addSpacing(12);
    boxes->addWidget(note);
    boxes->addStretch();
    auto* row = new QHBoxLayout(page);
    row->addLayout(boxes, 1);
    row->addWidget(podglad, 0, Qt::AlignTop);
    return page;
}

QWidget* TOpcjefrm::StronaUstawienia() {
    using namespace ustawienia;
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    RadioGroup1 = Radios(QStringLiteral("Pojedyncze kliknięcie w nazwę pliku spowoduje:"),
                         nazwa_pliku_klikniecie, column, page);
    RadioGroup2 = Radios(QStringLiteral("Podwójne kliknięcie w nazwę pliku spowoduje:"),
                         nazwa_pliku_podwojne_klikniecie, column, page);
    CheckBox4 = BoolBox(QStringLiteral("Wyłącz program po zamknięciu okienka z wynikiem wyszukiwania"),
                        wylacz_program, page);
    CheckBox2 = BoolBox(QStringLiteral("Automatycznie wyszukuj aktualizacje programu"),
                        automatyczne_aktualizacje, page);
    CheckBox7 = BoolBox(QStringLiteral("Pokaż recenzję filmu po pobraniu napisów"), recenzje, page);
    CheckBox9 =
        BoolBox(QStringLiteral("Automatycznie włącz film po zamknięciu okienka z wynikiem wyszukiwania"),
                wlacz_film, page);
    CheckBox1 = BoolBox(QStringLiteral("Wykrywaj zniknięcie menu \"znajdź i dopasuj napisy\""),
                        zmiany_w_rejestrach, page);
    Label32 = new TLinkLabel(QStringLiteral("(kliknij aby sprawdzić status)"), page);
    connect(Label32, &TLinkLabel::clicked, this, &TOpcjefrm::IntegrationCheckRequested);
    for (QCheckBox* box : {CheckBox4, CheckBox2, CheckBox7, CheckBox9})
        column->addWidget(box);
    auto* menuRow = new QHBoxLayout;
    menuRow->addWidget(CheckBox1);
    menuRow->addWidget(Label32);
    menuRow->addStretch();
    column->addLayout(menuRow);
    column->addStretch();
    return page;
}

void TOpcjefrm::Pokaz() {
    show();
    raise();
    activateWindow();
}

void TOpcjefrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CenterOnScreen(*this);
    emit AdviceOffered();
    // Loaded here too, as a window manager may not activate the window (or not yet); the activation
    // that follows the showing then loads nothing again.
    FormActivate();
    loadedOnShow_ = true;
}

void TOpcjefrm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    if (!std::exchange(loadedOnShow_, false))
        FormActivate();
}

void TOpcjefrm::FormActivate() {
    using namespace ustawienia;
    OdswiezStatystyki(false);
    SelectIndex(ComboBox2, Setting(jezyk));
    SelectIndex(ComboBox1, Setting(format_napisow));
    SelectIndex(ComboBox3, Setting(kodowanie_napisow));
    CheckRadio(RadioGroup1, Setting(nazwa_pliku_klikniecie));
    CheckRadio(RadioGroup2, Setting(nazwa_pliku_podwojne_klikniecie));
    CheckBox6->setChecked(Setting(alternatywne_wyszukiwanie));
    CheckBox7->setChecked(Setting(recenzje));
    CheckBox4->setChecked(Setting(wylacz_program));
    CheckBox9->setChecked(Setting(wlacz_film));
    CheckBox2->setChecked(Setting(automatyczne_aktualizacje));
    CheckBox1->setChecked(Setting(zmiany_w_rejestrach));
    ComboBox8->setCurrentIndex(Setting(SzukajNapisowDlaWszystkichFilmowwKatalogu) ? 1 : 0);
    ComboBox9->setCurrentIndex(Setting(nadpisuj_plik) ? 1 : 0);
    Kolejka_CheckBox->setChecked(Setting(kolejka));
    Ponawiaj_CheckBox->setChecked(Setting(ponawiaj_kolejke));
    NazwaZJezykiem_CheckBox->setChecked(Setting(nazwa_z_jezykiem));
    SprawdzKatalogCD();
    Edit4->setText(QString::fromStdString(Setting(domyslny_katalog)));
    CheckBox3->setChecked(Setting(domyslny_katalog_on));
    Edit4->setEnabled(CheckBox3->isChecked());
    const auto skins = ListBox1->findItems(QString::fromStdString(Setting(skorkaV2)), Qt::MatchExactly);
    if (!skins.isEmpty()) {
        ListBox1->setCurrentItem(skins.front());
        ListBox1Click();
    }
    SelectText(ComboBox4, Setting(rozszerzenieMicroDVD));
    SelectText(ComboBox5, Setting(rozszerzenieSRT));
    SelectText(ComboBox6, Setting(rozszerzenieMPL2));
    SelectText(ComboBox7, Setting(rozszerzenieTMPlayer));
    CheckBox_okladki_ukryj->setChecked(Setting(okladki_ukryj));
    CheckBox_okladki_zastepuj->setChecked(Setting(okladki_zastepuj));
    CheckBox_okladki_pobieraj->setChecked(Setting(okladki_pobieraj));
    CheckBox_okladki_ocena->setChecked(Setting(okladki_ocena));
    podglad_okladki();
    PokazObserwowane();
}

void TOpcjefrm::podglad_okladki() {
    if (!CheckBox_okladki_pobieraj->isChecked())
        podglad->setCurrentWidget(okladka_brak);
    else if (!CheckBox_okladki_ocena->isChecked())
        podglad->setCurrentWidget(okladka_bez_oceny);
    else
        podglad->setCurrentWidget(okladka_z_ocena);
}

} // namespace subvane::forms
