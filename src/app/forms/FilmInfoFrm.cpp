#include "app/forms/FilmInfoFrm.h"

#include "platform/forms/WindowLook.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace subvane::forms {

TFilmInfofrm::TFilmInfofrm(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("Informacje o pliku video"));
    resize(520, 560);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* copy = new QPushButton(QStringLiteral("Kopiuj do schowka"), this);
    auto* clear = new QPushButton(QStringLiteral("Wyczyść"), this);
    auto* close = new QPushButton(QStringLiteral("Zamknij"), this);
    connect(copy, &QPushButton::clicked, this, [this] {
        // Every line followed by CR LF, the way other programs expect pasted lines.
        QString text;
        for (const QString& line : Memo1->toPlainText().split(u'\n'))
            text += line + QStringLiteral("\r\n");
        QApplication::clipboard()->setText(text);
    });
    connect(clear, &QPushButton::clicked, Memo1, &QPlainTextEdit::clear);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copy);
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addLayout(buttons);
}

void TFilmInfofrm::AppendListing(const std::vector<std::string>& lines) {
    for (const auto& line : lines)
        Memo1->appendPlainText(QString::fromStdString(line));
    if (isHidden()) {
        CenterOnScreen(*this);
        show();
    }
}

QString TFilmInfofrm::Text() const {
    return Memo1->toPlainText();
}

void TFilmInfofrm::closeEvent(QCloseEvent* event) {
    Memo1->clear(); // a closed window starts empty next time
    QWidget::closeEvent(event);
}

} // namespace subvane::forms
