// Outside text in the windows' shared pieces: message boxes, plain labels and hints show it as it
// stands, never as markup (no rendered tag, no offered file link, no picture loaded).
#include "platform/forms/PlainText.h"

#include "platform/forms/MessageBox.h"
#include "support/PlainText.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace subvane::forms {
namespace {

using test::kMarkup;

TEST(PlainText, AMessageBoxShowsItsTextAsItStands) {
    // A refusal of the service, or a file name, first on the line.
    const std::string text = kMarkup.toStdString() + "\r\nNie udało się.";
    SetUnexpectedMessageHandler(nullptr); // this box is shown for real (and closed at once)
    const test::TShownBox box =
        test::ShownBox([&] { ShowMessage(TMessageKind::Error, text, TMessageButtons::Ok); });
    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.format, Qt::PlainText);
    EXPECT_EQ(box.text, kMarkup + QStringLiteral("\nNie udało się."));
}

TEST(PlainText, LabelsAndHintsShowMarkupAsText) {
    QWidget window;
    QLabel* label = PlainLabel(&window);
    label->setText(kMarkup);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    label->setToolTip(PlainHint(kMarkup + QStringLiteral("\r\ndruga linia  z  odstępami")));
    EXPECT_EQ(test::PlainShowings(window, kMarkup), 2);
    EXPECT_EQ(test::HintText(*label), kMarkup + QStringLiteral("\ndruga linia  z  odstępami"));
    EXPECT_TRUE(PlainHint({}).isEmpty()); // no text, no hint
}

} // namespace
} // namespace subvane::forms
