#pragma once

// For window tests: outside text shown as it stands, never taken for markup.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace subvane::test {

// Markup that, taken for rich text, offers a link to a local file and loads a picture: one that does
// not exist, so that a test never reads a device even where the text is wrongly rendered.
inline const QString kMarkup =
    QStringLiteral("<img src=\"/nonexistent/x.png\"><a href=\"file:///etc/passwd\">x</a>");
// The same without "/", for a file name.
inline const QString kMarkupName = QStringLiteral("<img src=\"brak.png\"> film");

// A widget's hint as it reads on the screen.
inline QString HintText(const QWidget& widget) {
    if (!Qt::mightBeRichText(widget.toolTip()))
        return widget.toolTip();
    QTextDocument rendered;
    rendered.setHtml(widget.toolTip());
    return rendered.toPlainText();
}

// How many places under `root` show `text` (markup) as it stands: labels that hold it, each of which
// must show it as plain text, and hints that read as it once rendered (a hint that holds it raw is
// taken for markup, and fails). A test expects the places it filled.
inline int PlainShowings(const QWidget& root, const QString& text) {
    int places = 0;
    QList<const QWidget*> widgets = root.findChildren<const QWidget*>();
    widgets.append(&root);
    for (const QWidget* widget : widgets) {
        if (const auto* label = qobject_cast<const QLabel*>(widget); label && label->text().contains(text)) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
            ++places;
        }
        if (widget->toolTip().contains(text))
            ADD_FAILURE() << "a hint that is taken for markup: " << widget->toolTip().toStdString();
        else
            places += HintText(*widget).contains(text);
    }
    return places;
}

// What `show` does that opens a message box: the box's text format and text, read while it is open,
// and the box closed at once. `shown` stays false when no box opened.
struct TShownBox {
    bool shown = false;
    Qt::TextFormat format = Qt::AutoText;
    QString text;
};
inline TShownBox ShownBox(const std::function<void()>& show) {
    TShownBox seen;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen = {true, box->textFormat(), box->text()};
            box->done(QMessageBox::Ok);
        }
    });
    look.start();
    show();
    return seen;
}

} // namespace subvane::test
