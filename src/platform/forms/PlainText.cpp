#include "platform/forms/PlainText.h"

#include <QLabel>
#include <QTextDocument>

namespace subvane::forms {

QLabel* PlainLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString PlainHint(const QString& text) {
    if (text.isEmpty())
        return {}; // no hint at all
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return Qt::convertFromPlainText(lines, Qt::WhiteSpacePre);
}

} // namespace subvane::forms
